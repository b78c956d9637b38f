#include "engine/template/Instantiate.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"

namespace engine {
namespace {

struct ComponentPair {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

// Objects and components (Transforms included) of a hierarchy and the range of their object
// table slots, to size the copy's tables.
struct HierarchyCount {
    std::size_t objects = 0, components = 0;
    std::uint32_t minSlot = UINT32_MAX, maxSlot = 0;
    void Slot(const Object* o) {
        minSlot = std::min(minSlot, o->Slot());
        maxSlot = std::max(maxSlot, o->Slot());
    }
};
void CountHierarchy(const GameObject* g, HierarchyCount& n) {
    ++n.objects;
    n.Slot(g);
    n.components += g->Components().size();
    for (const Component* c : g->Components()) n.Slot(c);
    for (const Transform* child : g->GetTransform()->Children()) CountHierarchy(child->GetGameObject(), n);
}

void CopyTransform(const Transform& src, Transform& dst, bool rect) {
    dst.SetLocalRotation(src.GetLocalRotation());
    dst.SetLocalScale(src.GetLocalScale());
    if (rect) {
        auto* srcRect = static_cast<const RectTransform*>(&src);
        auto* dstRect = static_cast<RectTransform*>(&dst);
        dstRect->anchorMin = srcRect->anchorMin;
        dstRect->anchorMax = srcRect->anchorMax;
        dstRect->pivot = srcRect->pivot;
        dstRect->sizeDelta = srcRect->sizeDelta;
        dstRect->SetAnchoredPosition3D(srcRect->GetAnchoredPosition3D());
    } else {
        dst.SetLocalPosition(src.GetLocalPosition());
    }
}

// Two ways to hold back Awake until every object, component and field of the copy exists:
// with `attachUninitialized` components wait for InitializeHierarchy (a scene source's roots,
// which the scene manager initialises together); otherwise the copy's root stays inactive
// while it is built and its activation runs the lifecycle, which saves the separate walk.
class Cloner {
public:
    explicit Cloner(bool attachUninitialized) : _uninitialized(attachUninitialized) {}

    GameObject* CloneNode(const GameObject* src, Transform* parentCopy) {
        const Transform* srcT = src->GetTransform();
        const bool rect = src->GetRectTransform() != nullptr;
        const auto& components = src->Components();
        GameObject* go = GameObject::CreateChild(src->name, parentCopy, rect, components.size());
        if (!src->IsActiveSelf() || (!parentCopy && !_uninitialized)) go->SetActive(false);
        Transform* t = go->GetTransform();
        if (src->GetLayer() != 0) go->SetLayer(src->GetLayer());
        CopyTransform(*srcT, *t, rect);
        _map.Add(src, go);
        _map.Add(srcT, t);

        for (std::size_t i = 1; i < components.size(); ++i) {  // [0] is the Transform
            const Component* c = components[i];
            const TypeInfo* type = TypeOf(*c);
            if (!type) {
                Log::Warningf("Instantiate: skipping component {} of '{}': its type is not registered",
                              c->TypeName(), src->name);
                continue;
            }
            Component* copy = _uninitialized ? go->AttachUninitialized(type->Create()) : go->AddComponent(type->Create());
            if (!copy) continue;
            if (!c->IsEnabled()) copy->SetEnabled(false);  // before activation: no callbacks
            _map.Add(c, copy);
            _pairs.push_back({c, copy, type});
        }
        for (const Transform* child : srcT->Children()) CloneNode(child->GetGameObject(), t);
        return go;
    }

    void CopyFields() {
        for (const ComponentPair& p : _pairs) p.type->CopyFields(*p.original, *p.copy, _map);
    }

    // The registered type that can recreate c exactly, or null. Hierarchies repeat few types,
    // so a short list keyed by type_info address beats the registry's hash of the type name.
    const TypeInfo* TypeOf(const Component& c) {
        const std::type_info* key = &typeid(c);
        for (const auto& [k, t] : _types)
            if (k == key) return t;
        const TypeInfo* type = TypeRegistry::Of(c);
        if (type && (!type->CanCreate() || type->Type() != std::type_index(*key))) type = nullptr;
        _types.emplace_back(key, type);
        return type;
    }

    CloneMap _map;
    std::vector<ComponentPair> _pairs;
    std::vector<std::pair<const std::type_info*, const TypeInfo*>> _types;
    bool _uninitialized;
};

// Copies originals[0, count) as one set into roots[0, count); false (nothing made) when an
// original is null or destroyed. Takes arrays so a single copy allocates no list.
bool CloneSet(const GameObject* const* originals, std::size_t count, const CloneOptions& options,
              GameObject** roots) {
    for (std::size_t i = 0; i < count; ++i)
        if (!originals[i] || !originals[i]->IsAlive()) {
            Log::Error("Instantiate: the object to copy is null or has been destroyed");
            return false;
        }
    Cloner cloner(!options.initialize);
    HierarchyCount n;
    for (std::size_t i = 0; i < count; ++i) CountHierarchy(originals[i], n);
    cloner._map.Prepare(n.minSlot, n.maxSlot, n.objects + n.components);
    cloner._pairs.reserve(n.components - n.objects);  // every object's Transform is no pair
    for (std::size_t i = 0; i < count; ++i) roots[i] = cloner.CloneNode(originals[i], nullptr);
    cloner.CopyFields();
    for (std::size_t i = 0; i < count; ++i) {
        if (!options.keepName) roots[i]->name += kCloneSuffix;
        if (options.parent) roots[i]->GetTransform()->SetParent(options.parent, false);
    }
    // Activation runs Awake/OnEnable of the copy's live parts, parent first, pre-order.
    if (options.initialize)
        for (std::size_t i = 0; i < count; ++i)
            if (originals[i]->IsActiveSelf()) roots[i]->SetActive(true);
    if (options.mapOut) *options.mapOut = std::move(cloner._map);
    return true;
}

}  // namespace

std::vector<GameObject*> CloneHierarchies(const std::vector<GameObject*>& originals, const CloneOptions& options) {
    std::vector<GameObject*> roots(originals.size());
    if (!CloneSet(originals.data(), originals.size(), options, roots.data())) return {};
    return roots;
}

GameObject* CloneHierarchy(const GameObject* original, const CloneOptions& options) {
    GameObject* root = nullptr;
    return CloneSet(&original, 1, options, &root) ? root : nullptr;
}

GameObject* Instantiate(const Template& original, Transform* parent) {
    const GameObject* proto = original.Root();
    if (!proto) {
        Log::Errorf("Instantiate: template '{}' has no objects (destroyed or failed to load)", original.name);
        return nullptr;
    }
    return CloneHierarchy(proto, {parent, false, true});
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return CloneHierarchy(original, {parent, false, true});
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* root = CloneHierarchy(original, {parent, false, false});
    if (!root) return nullptr;
    root->GetTransform()->SetPosition(position);
    root->GetTransform()->SetRotation(rotation);
    GameObject::InitializeHierarchy(root);
    return root;
}

Component* InstantiateComponent(const Component* original, Transform* parent) {
    if (!original || !original->IsAlive() || !original->GetGameObject()) {
        Log::Error("Instantiate: the component to copy is null or has been destroyed");
        return nullptr;
    }
    CloneMap map;
    GameObject* copy = CloneHierarchy(original->GetGameObject(), {parent, false, true, &map});
    if (!copy) return nullptr;
    return static_cast<Component*>(map.Find(original));
}

}  // namespace engine
