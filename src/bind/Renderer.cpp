/*
 * Exposes the shared renderer features to scripts (materials, shadows, sorting, bounds and
 * property blocks) and then the two mesh renderers built on them. Materials cross into Lua as raw
 * pointers and come back through SharedAsset, which supplies the form the renderer stores.
 * Property blocks travel inside a ScriptPropertyBlock, whose engine block is filled or read in
 * place.
 */
#include "engine/world/render/Renderer.h"

#include "engine/world/render/MeshRenderer.h"
#include "engine/world/render/SkinnedMeshRenderer.h"
#include "bind/BindSupport.h"
#include "bind/ScriptPropertyBlock.h"
#include "bind/Bindings.h"

namespace host::bind {

void Renderer(lua_State* L) {
    using R = engine::Renderer;
    using engine::Material;
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "ShadowCastingMode", {{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}});
    script::ClassBuilder<R, engine::Component>(L, "Renderer")
        .Property("sharedMaterial", [](const R& r) { return r.GetSharedMaterial().get(); },
                  [](R& r, Material* m) { r.SetSharedMaterial(SharedAsset(m)); })
        .ReadOnly("material", [](R& r) { return r.GetMaterial().get(); })
        .ReadOnly("materials", [](R& r) {
            // The pointers hold no share of the materials, so the list does not keep them alive.
            std::vector<Material*> out;
            for (const auto& m : r.GetMaterials()) out.push_back(m.get());
            return out;
        })
        .Property("receiveShadows", &R::receiveShadows, &R::receiveShadows)
        .Property("shadowCastingMode", [](const R& r) { return static_cast<int>(r.shadowCastingMode); }, [](R& r, int m) {
            // Scripts pass a plain integer, so the range is checked before the cast: 3 is
            // ShadowsOnly, 4 throws and leaves the old mode. A new mode needs this limit and the
            // enum table changed together.
            if (m < 0 || m > 3) throw std::invalid_argument("not a ShadowCastingMode value");
            r.shadowCastingMode = static_cast<engine::ShadowCastingMode>(m);
        })
        .Property("sortingOrder", &R::sortingOrder, &R::sortingOrder)
        .Property("sortingLayerID", &R::sortingLayerID, &R::sortingLayerID)
        .Property("localBounds", &R::localBounds, &R::localBounds)
        .ReadOnly("bounds", &R::GetBounds)
        .ReadOnly("isVisible", &R::IsVisible)
        .ReadOnly("sharedMaterials", [](const R& r) { return r.sharedMaterials; })
        .Method("GetPropertyBlock", [](const R& r, ScriptPropertyBlock& into) { r.GetPropertyBlock(into.block); })
        .Method("SetPropertyBlock", [](R& r, const ScriptPropertyBlock& from) { r.SetPropertyBlock(from.block); })
        .Method("HasPropertyBlock", &R::HasPropertyBlock);
    // Adds no members of its own; it is registered so that scripts can name the type.
    script::ClassBuilder<engine::MeshRenderer, R>(L, "MeshRenderer");
    script::ClassBuilder<engine::SkinnedMeshRenderer, R>(L, "SkinnedMeshRenderer")
        .Property("updateWhenOffscreen", &engine::SkinnedMeshRenderer::updateWhenOffscreen,
                  &engine::SkinnedMeshRenderer::updateWhenOffscreen);
    // Only the two mesh renderers are made addable here, not the base Renderer.
    Addable<engine::MeshRenderer>();
    Addable<engine::SkinnedMeshRenderer>();
}

}  // namespace host::bind
