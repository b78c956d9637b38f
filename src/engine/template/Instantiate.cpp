#include "engine/template/Instantiate.h"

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

void CopyTransform(const Transform& src, Transform& dst) {
    dst.SetLocalRotation(src.GetLocalRotation());
    dst.SetLocalScale(src.GetLocalScale());
    auto* srcRect = dynamic_cast<const RectTransform*>(&src);
    auto* dstRect = dynamic_cast<RectTransform*>(&dst);
    if (srcRect && dstRect) {
        dstRect->anchorMin = srcRect->anchorMin;
        dstRect->anchorMax = srcRect->anchorMax;
        dstRect->pivot = srcRect->pivot;
        dstRect->sizeDelta = srcRect->sizeDelta;
        dstRect->SetAnchoredPosition3D(srcRect->GetAnchoredPosition3D());
    } else {
        dst.SetLocalPosition(src.GetLocalPosition());
    }
}

class Cloner {
public:
    GameObject* CloneNode(const GameObject* src, GameObject* parentCopy) {
        const bool rect = src->GetRectTransform() != nullptr;
        GameObject* go = GameObject::Create(src->name, rect);
        _created.push_back(go);
        if (parentCopy) go->GetTransform()->SetParent(parentCopy->GetTransform(), false);
        go->SetActive(src->IsActiveSelf());
        go->SetLayer(src->GetLayer());
        CopyTransform(*src->GetTransform(), *go->GetTransform());
        _map.Add(src, go);
        _map.Add(src->GetTransform(), go->GetTransform());

        const auto& components = src->Components();
        for (std::size_t i = 1; i < components.size(); ++i) {  // [0] is the Transform
            const Component* c = components[i];
            const TypeInfo* type = TypeRegistry::Of(*c);
            if (!type || !type->CanCreate() || typeid(*c) != type->Type()) {
                Log::Warningf("Instantiate: skipping component {} of '{}': its type is not registered",
                              c->TypeName(), src->name);
                continue;
            }
            Component* copy = go->AttachUninitialized(type->Create());
            if (!copy) continue;
            if (!c->IsEnabled()) copy->SetEnabled(false);
            _map.Add(c, copy);
            _pairs.push_back({c, copy, type});
        }
        for (const Transform* child : src->GetTransform()->Children()) CloneNode(child->GetGameObject(), go);
        return go;
    }

    void CopyFields() {
        for (const ComponentPair& p : _pairs) p.type->CopyFields(*p.original, *p.copy, _map);
    }

    CloneMap _map;
    std::vector<GameObject*> _created;
    std::vector<ComponentPair> _pairs;
};

}  // namespace

std::vector<GameObject*> CloneHierarchies(const std::vector<GameObject*>& originals, const CloneOptions& options) {
    for (const GameObject* o : originals)
        if (!o || !o->IsAlive()) {
            Log::Error("Instantiate: the object to copy is null or has been destroyed");
            return {};
        }
    Cloner cloner;
    std::vector<GameObject*> roots;
    roots.reserve(originals.size());
    for (const GameObject* o : originals) roots.push_back(cloner.CloneNode(o, nullptr));
    cloner.CopyFields();
    for (GameObject* root : roots) {
        if (!options.keepName) root->name += kCloneSuffix;
        if (options.parent) root->GetTransform()->SetParent(options.parent, false);
    }
    if (options.initialize)
        for (GameObject* root : roots) GameObject::InitializeHierarchy(root);
    if (options.mapOut) *options.mapOut = std::move(cloner._map);
    return roots;
}

GameObject* CloneHierarchy(const GameObject* original, const CloneOptions& options) {
    auto roots = CloneHierarchies({const_cast<GameObject*>(original)}, options);
    return roots.empty() ? nullptr : roots.front();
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
