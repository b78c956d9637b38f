/*
 * Walks the JSON to create objects and attach components, queues each component with its JSON, and
 * loads the queued fields once the whole tree stands. A Pass carries the state of one build: the
 * roots made so far, the queue, and the source name and resolver borrowed from the builder.
 * BuildObject has to run for each root before LoadAllFields, because path lookups walk the
 * finished objects. An exception from either step destroys the recorded roots and is then rethrown
 * to the caller.
 */
#include "engine/template/HierarchyBuilder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/template/TemplateError.h"
#include "engine/template/TypeRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

// data points into the caller's JSON rather than holding a copy, so that document must stay alive
// and unchanged until the fields are loaded.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const json* data;
    std::string objectPath;
    GameObject* root;  // the root its references are relative to
};

class Pass {
public:
    Pass(const std::string& source, const HierarchyBuilder::AssetResolver& resolver, bool tolerateMissing)
        : _source(source), _resolver(resolver), _tolerateMissing(tolerateMissing) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw TemplateError(where.empty() ? fmt::format("{}: {}", _source, what) : fmt::format("{}: {}: {}", _source, where, what));
    }

    // Recurses depth first, so a parent's components are queued before its children's. A null
    // parent makes a new root; a null root means the object is its own reference root, which its
    // descendants then inherit.
    GameObject* BuildObject(const json& j, GameObject* parent, const std::string& parentPath, GameObject* root) {
        // The name is not known yet, so a bad child of Panel is reported as "Panel/?".
        std::string where = parent ? parentPath + "/?" : "(root)";
        if (!j.is_object()) Fail(where, "expected an object, got " + std::string(j.type_name()));
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(where, "'name' must be a string");
            name = it->get<std::string>();
        }
        // Messages name objects by their path from the root, the root by its name.
        std::string here = parent ? parentPath + "/" + name : name;
        // Runs before the object is created, so a misspelt member fails without making it.
        for (auto it = j.begin(); it != j.end(); ++it) {
            static constexpr std::string_view kKnown[] = {"name", "active", "layer", "transform", "rectTransform", "components", "children"};
            if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown))
                Fail(here, fmt::format("unknown member '{}'", it.key()));
        }
        // Decided before creation because CreateDetached needs to know which kind of transform to
        // make.
        bool rect = j.contains("rectTransform");
        if (rect && j.contains("transform")) Fail(here, "give either 'transform' or 'rectTransform', not both");

        GameObject* go = GameObject::CreateDetached(name, rect);
        // Link or record the object at once: DestroyAll starts from _roots, so an object in
        // neither place would be missed if a later step threw.
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        else _roots.push_back(go);
        if (!root) root = go;

        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(here, "'active' must be true or false");
            go->SetActive(it->get<bool>());
        }
        if (auto it = j.find("layer"); it != j.end()) SetLayer(go, *it, here);
        const char* transformKey = rect ? "rectTransform" : "transform";
        if (auto it = j.find(transformKey); it != j.end()) LoadTransform(go, *it, here, transformKey, root);
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Fail(here, "'components' must be an array");
            for (std::size_t i = 0; i < it->size(); ++i) AddComponent(go, (*it)[i], here, i, root);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(here, "'children' must be an array");
            for (const json& c : *it) BuildObject(c, go, here, root);
        }
        return go;
    }

    void SetLayer(GameObject* go, const json& v, const std::string& here) {
        int layer = -1;
        if (v.is_string()) {
            layer = Layers::NameToLayer(v.get<std::string>());
            if (layer < 0) Fail(here, fmt::format("unknown layer '{}'", v.get<std::string>()));
        } else if (v.is_number_integer()) {
            // Read wide and range-checked before narrowing: 4294967296 cast straight to int would
            // become 0 and pass as a valid layer. A number such as 1.0 is not an integer to the
            // JSON library and ends in the last branch.
            auto n = v.get<long long>();
            if (n < 0 || n >= Layers::kCount) Fail(here, fmt::format("layer {} is outside 0..31", n));
            layer = static_cast<int>(n);
        } else {
            Fail(here, "'layer' must be a layer name or number");
        }
        go->SetLayer(layer);
    }

    // Loads at once instead of queueing. The key doubles as the label, so messages read
    // "transform.position" rather than naming the type.
    void LoadTransform(GameObject* go, const json& j, const std::string& here, const char* key, GameObject* root) {
        if (!j.is_object()) Fail(here, fmt::format("'{}' must be an object", key));
        Component* t = go->GetTransform();
        const TypeInfo* type = TypeRegistry::Of(*t);
        if (!type) Fail(here, "the transform types are not registered (TypeRegistry::RegisterEngineTypes)");
        // Transform fields hold values only; they can be set in the first pass.
        LoadFields({t, type, &j, here, root}, key);
    }

    void AddComponent(GameObject* go, const json& j, const std::string& here, std::size_t index, GameObject* root) {
        std::string where = fmt::format("{}: components[{}]", here, index);
        if (!j.is_object()) Fail(where, "expected an object with a \"type\"");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) Fail(where, "a component needs a \"type\" string");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) Fail(here, fmt::format("unknown component type '{}'", typeName));
        // The two transform types get their own message, since the data belongs under another
        // member.
        if (!type->CanCreate()) {
            if (typeName == "Transform" || typeName == "RectTransform")
                Fail(here, fmt::format("{} is given as 'transform' / 'rectTransform', not as a component", typeName));
            Fail(here, fmt::format("component type '{}' cannot be created from a template", typeName));
        }
        // Ownership moves into the attach call; afterwards only the returned pointer is used, and
        // null means the component was not added.
        std::unique_ptr<Component> c = type->Create();
        Component* added = go->AttachUninitialized(std::move(c));
        if (!added) Fail(here, fmt::format("could not add component '{}'", typeName));
        // Handled here because LoadFields skips this key for components.
        if (auto it = j.find("enabled"); it != j.end()) {
            if (!it->is_boolean()) Fail(here, fmt::format("{}.enabled must be true or false", typeName));
            added->SetEnabled(it->get<bool>());
        }
        _pending.push_back({added, type, &j, here, root});
    }

    // label: what messages call the owner ("transform"); empty for a component (its type name,
    // and its "type" / "enabled" members are not fields).
    void LoadFields(const PendingComponent& p, std::string_view label) {
        // Adapter that lets field loaders reach this pass. Its failures are FieldErrors without a
        // location; the handlers below add the object path, owner and key.
        struct Ctx final : FieldLoadContext {
            Pass& pass;
            GameObject* root;
            Ctx(Pass& ps, GameObject* r) : pass(ps), root(r) {}
            GameObject* ResolveObject(std::string_view path) override {
                GameObject* g = pass.Find(root, path);
                if (!g) throw FieldError(fmt::format("no object at path '{}'", path));
                return g;
            }
            AssetPtr ResolveAsset(std::string_view bundle, std::string_view name) override {
                // Calling an empty std::function would throw bad_function_call, which says nothing
                // about the asset.
                if (!pass._resolver)
                    throw FieldError(fmt::format("asset '{}' cannot be resolved here", name));
                return pass._resolver(bundle, name);
            }
        } ctx(*this, p.root);
        for (auto it = p.data->begin(); it != p.data->end(); ++it) {
            const std::string& key = it.key();
            // With a label, as for a transform, these two keys are looked up as ordinary fields.
            if (label.empty() && (key == "type" || key == "enabled")) continue;
            const FieldInfo* f = p.type->FindField(key);
            std::string owner = label.empty() ? p.type->Name() : std::string(label);
            if (!f) Fail(p.objectPath, fmt::format("{}: unknown field '{}'", owner, key));
            try {
                f->Load(static_cast<void*>(p.component), it.value(), ctx);
            } catch (const MissingAssetError& e) {
                // Only a missing asset can be tolerated, and loading then goes on with the next
                // field; the other handlers fail the build.
                if (!_tolerateMissing) Fail(p.objectPath, fmt::format("{}.{}: {}", owner, key, e.what()));
                Log::Errorf("{}: {}: {}.{}: {}; the field stays empty", _source, p.objectPath, owner, key, e.what());
            } catch (const FieldError& e) {
                Fail(p.objectPath, fmt::format("{}.{}: {}", owner, key, e.what()));
            } catch (const std::exception& e) {
                // Gives exceptions of other kinds, such as those from the JSON library, the same
                // location text.
                Fail(p.objectPath, fmt::format("{}.{}: {}", owner, key, e.what()));
            }
        }
    }

    void LoadAllFields() {
        for (const PendingComponent& p : _pending) LoadFields(p, {});
    }

    // A leading slash picks a root by name, otherwise the path starts at the given root. For
    // "/Panel/Child/Icon", first is "Panel" and rest is "Child/Icon"; for "/Panel", rest is empty
    // and the root itself is returned. When roots share a name, the earliest one is used.
    GameObject* Find(GameObject* root, std::string_view path) const {
        if (!path.empty() && path.front() == '/') {
            path.remove_prefix(1);
            std::string_view first = path.substr(0, path.find('/'));
            std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
            for (GameObject* r : _roots)
                if (r->name == first) return HierarchyBuilder::FindByPath(r, rest);
            return nullptr;
        }
        return HierarchyBuilder::FindByPath(root, path);
    }

    void DestroyAll() {
        for (GameObject* r : _roots) Destroy(r);
        _roots.clear();
    }

    // Kept in input order, which BuildMany returns as its result.
    std::vector<GameObject*> _roots;

private:
    // References to the builder's members, so a Pass must not outlive the builder that started it.
    const std::string& _source;
    const HierarchyBuilder::AssetResolver& _resolver;
    bool _tolerateMissing;
    std::vector<PendingComponent> _pending;
};

}  // namespace

HierarchyBuilder::HierarchyBuilder(std::string sourceName, AssetResolver resolver, bool tolerateMissingAssets)
    : _source(std::move(sourceName)), _resolver(std::move(resolver)), _tolerateMissing(tolerateMissingAssets) {}

GameObject* HierarchyBuilder::Build(const nlohmann::json& object) {
    // Declared outside the try block so that the handler can still reach the roots.
    Pass pass(_source, _resolver, _tolerateMissing);
    try {
        GameObject* root = pass.BuildObject(object, nullptr, {}, nullptr);
        pass.LoadAllFields();
        return root;
    } catch (...) {
        pass.DestroyAll();
        throw;
    }
}

// Every root is built before any component field loads, so "/Other/Child" may name a root later in
// the array. An empty array gives an empty result.
std::vector<GameObject*> HierarchyBuilder::BuildMany(const nlohmann::json& objects, std::string_view what) {
    Pass pass(_source, _resolver, _tolerateMissing);
    try {
        if (!objects.is_array()) pass.Fail({}, fmt::format("'{}' must be an array", what));
        for (const json& o : objects) pass.BuildObject(o, nullptr, {}, nullptr);
        pass.LoadAllFields();
        // Copies the pointers out; Pass has no destructor that destroys objects, so they outlive
        // it.
        return pass._roots;
    } catch (...) {
        pass.DestroyAll();
        throw;
    }
}

GameObject* HierarchyBuilder::FindByPath(GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    // Handled before the transform lookup, as an empty path means the starting object.
    if (path.empty()) return root;
    Transform* t = root->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

}  // namespace engine
