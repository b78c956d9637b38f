/*
 * Lists each collider from construction to destruction and resolves a hit's object through its
 * collider. The list is a function-local static, so it exists before the first collider registers.
 */
#include "engine/world/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}
}  // namespace

Collider::Collider() { Registry().push_back(this); }

Collider::~Collider() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// This is the live list; copy it before a walk that may create or destroy colliders.
const std::vector<Collider*>& Collider::All() { return Registry(); }

int Collider::GetLayer() const { return GetGameObject() ? GetGameObject()->GetLayer() : 0; }

Transform* RaycastHit::GetTransform() const { return collider ? collider->GetTransform() : nullptr; }

GameObject* RaycastHit::GetGameObject() const { return collider ? collider->GetGameObject() : nullptr; }

}  // namespace engine
