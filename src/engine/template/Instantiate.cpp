#include "engine/template/Instantiate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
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

// Every component of the copy is attached uninitialised, so nothing runs while objects,
// components and fields are still missing; then Awake/OnEnable run for the live parts from the
// list of what was attached (a scene source leaves that to the scene manager, which initialises
// all its roots together).
//
// The cloner's tables are scratch that outlives a copy: after the first copy of a size, a copy
// allocates nothing but the objects themselves (large scratch blocks per copy also made the
// allocator consolidate its free lists, which slowed every allocation around them).
class Cloner {
public:
    // The sizes of the hierarchy below root. Copies repeat a few templates, so the last roots'
    // counts are kept: they only size the tables (an original outside the counted slots still
    // maps right, through the hash table), and a count that no longer fits is made again.
    const HierarchyCount& CountOf(const GameObject* root) {
        const std::uint32_t slot = root->Slot(), generation = Object::GenerationOf(slot);
        for (CountHint& h : _hints)
            if (h.slot == slot && h.generation == generation) return h.count;
        CountHint& h = _hints[_nextHint++ % _hints.size()];
        h = {slot, generation, {}};
        CountHierarchy(root, h.count);
        return h.count;
    }
    // After a copy of root: forget its count when the originals did not fit it.
    void CheckCount(const GameObject* root) {
        if (_map.IsDense()) return;
        for (CountHint& h : _hints)
            if (h.slot == root->Slot()) h = {};
    }

    // Empties the tables for a copy of the hierarchies counted in n.
    void Prepare(const HierarchyCount& n) {
        _map.Prepare(n.minSlot, n.maxSlot, n.objects + n.components);
        _pairs.clear();
        _pairs.reserve(n.components - n.objects);  // every object's Transform is no pair
        _attached.clear();
        _attached.reserve(n.components - n.objects);
        _rootEnds.clear();
        _types.clear();
    }

    GameObject* CloneNode(const GameObject* src, Transform* parentCopy) {
        const Transform* srcT = src->GetTransform();
        const bool rect = src->GetRectTransform() != nullptr;
        const auto& components = src->Components();
        GameObject* go = GameObject::CreateChild(src->name, parentCopy, rect, components.size());
        if (!src->IsActiveSelf()) go->SetActive(false);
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
            Component* copy = go->AttachUninitialized(type->Create());
            if (!copy) continue;
            if (!c->IsEnabled()) copy->SetEnabled(false);  // uninitialised: no callbacks
            _map.Add(c, copy);
            _pairs.push_back({c, copy, type});
            _attached.push_back(copy);
        }
        const auto& children = srcT->Children();
        t->ReserveChildren(children.size());
        for (const Transform* child : children) CloneNode(child->GetGameObject(), t);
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
    std::vector<Component*> _attached;   // the copies' components in pre-order
    std::vector<std::size_t> _rootEnds;  // where each root's components end in _attached
    std::vector<std::pair<const std::type_info*, const TypeInfo*>> _types;
    bool _busy = false;

private:
    struct CountHint {
        std::uint32_t slot = UINT32_MAX, generation = 0;
        HierarchyCount count;
    };
    std::array<CountHint, 8> _hints;
    std::size_t _nextHint = 0;
};

// The shared cloner, or null while a copy is using it (a copy made from a field setter, a log
// hook, or a callback of a copy of several roots); such a copy uses a cloner of its own.
// Main thread only, as every copy.
Cloner* SharedCloner() {
    static Cloner* shared = new Cloner();  // never destroyed: copies may run during teardown
    return shared->_busy ? nullptr : shared;
}

// Copies originals[0, count) as one set into roots[0, count); false (nothing made) when an
// original is null or destroyed. Takes arrays so a single copy allocates no list.
bool CloneSet(const GameObject* const* originals, std::size_t count, const CloneOptions& options,
              GameObject** roots) {
    for (std::size_t i = 0; i < count; ++i)
        if (!originals[i] || !originals[i]->IsAlive()) {
            Log::Error("Instantiate: the object to copy is null or has been destroyed");
            return false;
        }
    std::optional<Cloner> own;
    Cloner* cloner = SharedCloner();
    if (!cloner) cloner = &own.emplace();
    // Taken until the end, or until callbacks may run; a constructor or setter that throws
    // must not leave it taken.
    struct Taken {
        Cloner& cloner;
        ~Taken() { cloner._busy = false; }
    } taken{*cloner};
    cloner->_busy = true;
    if (count == 1) {
        cloner->Prepare(cloner->CountOf(originals[0]));
    } else {
        HierarchyCount n;
        for (std::size_t i = 0; i < count; ++i) CountHierarchy(originals[i], n);
        cloner->Prepare(n);
    }
    for (std::size_t i = 0; i < count; ++i) {
        roots[i] = cloner->CloneNode(originals[i], nullptr);
        cloner->_rootEnds.push_back(cloner->_attached.size());
    }
    cloner->CopyFields();
    if (count == 1) cloner->CheckCount(originals[0]);
    if (options.mapOut) *options.mapOut = std::move(cloner->_map);
    for (std::size_t i = 0; i < count; ++i) {
        if (!options.keepName) roots[i]->name += kCloneSuffix;
        if (options.parent) roots[i]->GetTransform()->SetParent(options.parent, false);
    }
    // Awake/OnEnable of the copy's live parts, parent first, pre-order, root by root. The
    // lifecycle copies a list before its first callback, so with one root the cloner is free
    // again for copies made by callbacks; with several it stays taken until the last.
    if (!options.initialize || count == 1) cloner->_busy = false;
    if (options.initialize) {
        const std::span<Component* const> attached = cloner->_attached;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t end = cloner->_rootEnds[i];
            GameObject::InitializeAttached(attached.subspan(begin, end - begin));
            begin = end;
        }
    }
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
