/*
 * Exposes the engine's image to Lua: its sprites, the way it is drawn and filled, and its
 * preferred size. Reads mostly come straight from the fields, while writes go through setters. The
 * enumerations for the drawing type and fill method are registered after the class.
 */
#include "engine/ui/Image.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Image(lua_State* L) {
    using I = engine::Image;
    using engine::Sprite;
    auto& classes = script::LuaRuntime::From(L).Classes();
    // Sprites leave as raw pointers and come back through SharedAsset, with nil becoming a null
    // sprite. Reading overrideSprite returns the active sprite, so it should not be taken for the
    // value last written there.
    script::ClassBuilder<I, engine::MaskableGraphic>(L, "Image")
        .Property("sprite", [](const I& i) { return i.sprite.get(); },
                  [](I& i, Sprite* s) { i.SetSprite(s ? SharedAsset(s) : nullptr); })
        .Property("overrideSprite", [](const I& i) { return i.GetActiveSprite().get(); },
                  [](I& i, Sprite* s) { i.SetOverrideSprite(s ? SharedAsset(s) : nullptr); })
        .Property("type", [](const I& i) { return i.type; }, &I::SetType)
        .Property("preserveAspect", [](const I& i) { return i.preserveAspect; }, &I::SetPreserveAspect)
        .Property("fillMethod", [](const I& i) { return i.fillMethod; }, &I::SetFillMethod)
        .Property("fillAmount", [](const I& i) { return i.fillAmount; }, &I::SetFillAmount)
        .Property("fillClockwise", [](const I& i) { return i.fillClockwise; }, &I::SetFillClockwise)
        .Property("fillOrigin", [](const I& i) { return i.fillOrigin; }, &I::SetFillOrigin)
        // The other serialized fields (fillCenter, alphaHitTestMinimumThreshold) come from the
        // reflection table; the ones above go through setters that redraw.
        .SerializedFields()
        .ReadOnly("preferredWidth", &I::PreferredWidth)
        .ReadOnly("preferredHeight", &I::PreferredHeight)
        .Method("SetNativeSize", &I::SetNativeSize);
    // Names and numbers must follow I::Type: Filled stands for 3, which SetType receives as the
    // enumerator.
    classes.RegisterEnum<I::Type>("Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    classes.RegisterEnum<I::FillMethod>("Image.FillMethod",
                         {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    Addable<engine::Image>();
}

}  // namespace host::bind
