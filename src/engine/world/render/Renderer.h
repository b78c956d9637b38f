#pragma once
// Renderer: the base of everything that would draw an object (mesh, skinned mesh, line, trail
// and particle renderers). Headless, it keeps the state scripts and pools rely on: materials,
// a property block, bounds, shadow settings and sorting order. Nothing is drawn.
//
// Materials: `sharedMaterials` are the assets as loaded and shared with every other user.
// The first GetMaterials()/GetMaterial() call replaces each shared slot with a copy owned by
// this renderer ("<name> (Instance)"); later calls return the same copies, and the shared
// slots then read those copies too. Assigning shared materials drops the instances.
// Property blocks override material values per renderer without changing any material.
//
// Bounds: `localBounds` is the box of the drawn geometry in the object's space (unit cube by
// default, as no mesh data exists); GetBounds() is its world-space axis-aligned box.
//
// Ownership: a component of its GameObject; materials are shared_ptr. Main thread only.
#include <memory>
#include <vector>

#include "engine/asset/Material.h"
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/world/render/MaterialPropertyBlock.h"

namespace engine {

// The numbers are part of the script-visible contract.
enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool receiveShadows = true;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    Bounds localBounds{Vector3::zero(), Vector3::one()};

    const char* TypeName() const override { return "Renderer"; }

    // The first shared material, or null. Setting replaces slot 0 (adding it when empty).
    std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own material copies (made on first access, see above).
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    std::shared_ptr<Material> GetMaterial();
    // Sets the slots to these materials and counts them as this renderer's own.
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    void SetMaterial(std::shared_ptr<Material> m);
    // True when slot i holds a copy this renderer made or was given through SetMaterials.
    bool OwnsMaterial(int index) const;

    // Copies the block out (empty when none was set) / stores a copy (an empty block clears).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    bool HasPropertyBlock() const { return !_block.IsEmpty(); }

    // World-space box of localBounds under the object's transform.
    Bounds GetBounds() const;
    // Enabled, on an active object, and some material set. (Nothing is culled headless.)
    bool IsVisible() const { return IsActiveAndEnabled() && !sharedMaterials.empty(); }

protected:
    Renderer() = default;

private:
    bool _Owned(std::size_t i) const;

    std::vector<std::weak_ptr<Material>> _owned;  // instances per slot (empty = shared)
    MaterialPropertyBlock _block;
};

}  // namespace engine
