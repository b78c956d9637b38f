/*
 * Exposes the base classes of drawable UI elements to Lua: Graphic with its color, material,
 * redraw requests and fades, then MaskableGraphic on top of it. Classes such as Image name
 * MaskableGraphic as their base in their own bindings.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/MaskableGraphic.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Graphic(lua_State* L) {
    using G = engine::Graphic;
    using engine::Color;
    // Reading material or mainTexture gives the raw pointer out of the shared one. Writing
    // material has to go the other way, through SharedAsset, and nil passes a null material to
    // SetMaterial.
    script::ClassBuilder<G, engine::UIBehaviour>(L, "Graphic")
        .Property("color", &G::GetColor, &G::SetColor)
        .Property("raycastTarget", &G::raycastTarget, &G::raycastTarget)
        .Property("material", [](const G& g) { return g.GetMaterial().get(); },
                  [](G& g, engine::Material* m) { g.SetMaterial(m ? SharedAsset(m) : nullptr); })
        .ReadOnly("mainTexture", [](const G& g) { return g.GetMainTexture().get(); })
        .ReadOnly("canvas", &G::GetCanvas)
        .ReadOnly("depth", &G::GetDepth)
        .Method("SetAllDirty", &G::SetAllDirty)
        .Method("SetVerticesDirty", &G::SetVerticesDirty)
        .Method("SetMaterialDirty", &G::SetMaterialDirty)
        .Method("SetLayoutDirty", &G::SetLayoutDirty)
        .Method("CrossFadeAlpha", &G::CrossFadeAlpha)
        .Method("CrossFadeColor",
                [](G& g, Color c, float d, bool ignoreTimeScale, bool useAlpha) { g.CrossFadeColor(c, d, ignoreTimeScale, useAlpha); },
                [](G& g, Color c, float d, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
                    // The overload with five arguments; the one with four leaves useRGB to the
                    // engine's default.
                    g.CrossFadeColor(c, d, ignoreTimeScale, useAlpha, useRGB);
                });
    // Bound after Graphic in the same function, because a base has to be registered before the
    // classes derived from it.
    script::ClassBuilder<engine::MaskableGraphic, G>(L, "MaskableGraphic")
        .Property("maskable", &engine::MaskableGraphic::IsMaskable, &engine::MaskableGraphic::SetMaskable)
        .ReadOnly("onCullStateChanged", [](engine::MaskableGraphic& g) { return ScriptEvent(g, g.onCullStateChanged); });
}

}  // namespace host::bind
