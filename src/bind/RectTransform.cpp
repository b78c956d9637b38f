/*
 * Binds the layout side of a UI transform on top of the Transform class. Anchors, pivot, position
 * and size are plain fields, while the offsets and the 3-D position go through getters and
 * setters.
 */
#include "engine/core/RectTransform.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void RectTransform(lua_State* L) {
    using R = engine::RectTransform;
    script::ClassBuilder<R, engine::Transform>(L, "RectTransform")
        .Property("anchorMin", &R::anchorMin, &R::anchorMin)
        .Property("anchorMax", &R::anchorMax, &R::anchorMax)
        .Property("pivot", &R::pivot, &R::pivot)
        .Property("anchoredPosition", &R::anchoredPosition, &R::anchoredPosition)
        .Property("sizeDelta", &R::sizeDelta, &R::sizeDelta)
        .Property("anchoredPosition3D", &R::GetAnchoredPosition3D, &R::SetAnchoredPosition3D)
        .Property("offsetMin", &R::GetOffsetMin, &R::SetOffsetMin)
        .Property("offsetMax", &R::GetOffsetMax, &R::SetOffsetMax)
        .ReadOnly("rect", &R::GetRect)
        .Method("SetSizeWithCurrentAnchors", [](R& r, int axis, float size) {
            // Checked before the cast, because a cast would let any integer through as an axis: 1
            // sets the height, 2 throws.
            if (axis != 0 && axis != 1) throw std::invalid_argument("axis must be 0 (horizontal) or 1 (vertical)");
            r.SetSizeWithCurrentAnchors(static_cast<engine::RectAxis>(axis), size);
        })
        .Property("anchoredPosition3D", &R::GetAnchoredPosition3D, &R::SetAnchoredPosition3D)
        .Method("GetLocalCorners", [](const R& r) {
            engine::Vector3 c[4];
            r.GetLocalCorners(c);
            // The engine fills a local array of exactly four points; it is copied into a vector,
            // since the array ends with this call.
            return std::vector<engine::Vector3>(c, c + 4);
        })
        .Method("GetWorldCorners", [](const R& r) {
            engine::Vector3 c[4];
            r.GetWorldCorners(c);
            return std::vector<engine::Vector3>(c, c + 4);
        });
    // Must agree with the 0 and 1 accepted by SetSizeWithCurrentAnchors.
    script::LuaRuntime::From(L).Classes().RegisterEnum("RectTransform.Axis", {{"Horizontal", 0}, {"Vertical", 1}});
}

}  // namespace host::bind
