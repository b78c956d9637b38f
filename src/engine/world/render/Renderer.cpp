/*
 * Manages a renderer's material slots and tells its own instances from shared assets through weak
 * pointers kept slot by slot beside sharedMaterials. Asking for materials copies the slots not yet
 * owned, while the setters either drop or record ownership. Because sharedMaterials is public,
 * ownership is decided by comparing pointers at each query. The world box is computed afresh from
 * the transform on each call.
 */
#include "engine/world/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
    // Only slot 0 loses its ownership; instances in the other slots stay owned.
    if (!_owned.empty()) _owned.front().reset();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    sharedMaterials = std::move(materials);
    _owned.clear();
}

bool Renderer::OwnsMaterial(int index) const {
    if (index < 0 || index >= static_cast<int>(sharedMaterials.size())) return false;
    return _Owned(static_cast<std::size_t>(index));
}

// Callers must pass an index within sharedMaterials; _owned may be shorter, and slots past its end
// count as shared.
bool Renderer::_Owned(std::size_t i) const {
    // weak_ptr: a freed instance whose address is reused by another material is not ours.
    if (i >= _owned.size() || !sharedMaterials[i]) return false;
    return _owned[i].lock() == sharedMaterials[i];
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials() {
    _owned.resize(sharedMaterials.size());
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        const std::shared_ptr<Material>& m = sharedMaterials[i];
        // A slot changed behind our back (fields written by name, a template copy) counts as
        // shared again.
        if (!m || _Owned(i)) continue;
        auto copy = Material::Copy(*m);
        copy->name = m->name + " (Instance)";
        // Recorded before the move below empties copy. The name had to be read earlier as well,
        // since m refers to the very slot being replaced.
        _owned[i] = copy;
        sharedMaterials[i] = std::move(copy);
    }
    return sharedMaterials;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    const auto& m = GetMaterials();
    return m.empty() ? nullptr : m.front();
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    sharedMaterials = std::move(materials);
    // Reads sharedMaterials because the parameter has been moved from.
    _owned.assign(sharedMaterials.begin(), sharedMaterials.end());
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(m);
    // SetSharedMaterial has ensured at least one slot, so front() is valid on both vectors.
    _owned.resize(sharedMaterials.size());
    _owned.front() = sharedMaterials.front();
}

Bounds Renderer::GetBounds() const {
    const Transform* t = GetTransform();
    if (!t) return localBounds;
    Matrix4x4 m = t->GetLocalToWorldMatrix();
    Vector3 mn = localBounds.min(), mx = localBounds.max();
    Bounds out(m.MultiplyPoint3x4(mn), Vector3::zero());
    // Each bit of i picks the max or min of one axis: i = 5 gives max x, min y, max z. Corner 0
    // seeded the box, so the world origin is not drawn into it. All eight are needed because
    // rotation can make any corner the extreme one.
    for (int i = 1; i < 8; ++i) {
        Vector3 corner{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
        out.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return out;
}

}  // namespace engine
