/*
 * Binds the recycling scroll list to scripts: cell refilling, drag and scroll input, layout calls,
 * settings and scroll position. Most settings are plain fields that scripts read and write
 * directly, while velocity and the normalized positions go through getters and setters. Arguments
 * the list cannot accept, such as a missing event or an unknown update stage, are turned into
 * script errors before the list is called. The two cell callbacks can be assigned but not read
 * back.
 */
#include "view/list/Vantlist.h"

#include <stdexcept>

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptValueTypes.h"

namespace host::bind {
namespace {

// Turns the pointer a script call delivers into the reference the list's handlers need. Nil throws
// here, before the handler runs; UpDownEventTrigger instead substitutes an empty event. The result
// refers to the caller's object and is valid only as long as that object is.
engine::PointerEventData& EventData(engine::PointerEventData* e) {
    if (!e) throw std::invalid_argument("needs pointer event data");
    return *e;
}

}  // namespace

// The recycling list: its own members and the scroll view's, all on this class (script-side it
// derives from UIBehaviour, which gives it IsActive). prefabNameFunc and prefabCountFunc take script functions
// (Vantlist.prefabNameDelegate: index -> template name; prefabCountDelegate: index -> count).
void Vantlist(lua_State* L) {
    using V = host::Vantlist;
    using engine::Vector2;
    // RefillCells without an argument starts at index 0. Writing a field such as totalCount or
    // prefabName only stores the value; the binding calls neither RefreshCells nor RefillCells
    // afterwards, so a script that wants the cells updated must ask for it. The layout sizes, from
    // minWidth to layoutPriority, are read from the list at each access and cannot be set.
    script::ClassBuilder<V, engine::UIBehaviour>(L, "Vantlist")
        .Method("ClearCells", &V::ClearCells)
        .Method("RefreshCells", &V::RefreshCells)
        .Method("RefillCells", [](V& v) { v.RefillCells(0); }, [](V& v, int startIdx) { v.RefillCells(startIdx); })
        .Method("StopMovement", [](V& v) { v.StopMovement(); })
        .Method("Rebuild", [](V& v, int executing) {
            // The stage arrives as a plain integer, so it is checked before the cast: a value
            // outside the enum would otherwise reach Rebuild. Both ends are included, from 0 to
            // LatePreRender; -1 throws. A stage added after LatePreRender would be refused until
            // this bound is moved.
            if (executing < 0 || executing > static_cast<int>(engine::CanvasUpdate::LatePreRender))
                throw std::invalid_argument("Rebuild: no canvas update stage " + std::to_string(executing));
            v.Rebuild(static_cast<engine::CanvasUpdate>(executing));
        })
        .Method("LayoutComplete", [](V& v) { v.LayoutComplete(); })
        .Method("GraphicUpdateComplete", [](V& v) { v.GraphicUpdateComplete(); })
        .Method("OnScroll", [](V& v, engine::PointerEventData* e) { v.OnScroll(EventData(e)); })
        .Method("OnInitializePotentialDrag", [](V& v, engine::PointerEventData* e) { v.OnInitializePotentialDrag(EventData(e)); })
        .Method("OnBeginDrag", [](V& v, engine::PointerEventData* e) { v.OnBeginDrag(EventData(e)); })
        .Method("OnEndDrag", [](V& v, engine::PointerEventData* e) { v.OnEndDrag(EventData(e)); })
        .Method("OnDrag", [](V& v, engine::PointerEventData* e) { v.OnDrag(EventData(e)); })
        .Method("CalculateLayoutInputHorizontal", [](V& v) { v.CalculateLayoutInputHorizontal(); })
        .Method("CalculateLayoutInputVertical", [](V& v) { v.CalculateLayoutInputVertical(); })
        .Method("SetLayoutHorizontal", [](V& v) { v.SetLayoutHorizontal(); })
        .Method("SetLayoutVertical", [](V& v) { v.SetLayoutVertical(); })
        .Property("prefabName", &V::prefabName, &V::prefabName)
        .Property("totalCount", &V::totalCount, &V::totalCount)
        .Property("poolSize", &V::poolSize, &V::poolSize)
        .Property("objectsToFill", &V::objectsToFill, &V::objectsToFill)
        .Property("threshold", &V::threshold, &V::threshold)
        .Property("reverseDirection", &V::reverseDirection, &V::reverseDirection)
        .Property("rubberScale", &V::rubberScale, &V::rubberScale)
        .WriteOnly("prefabNameFunc", [](V& v, V::prefabNameDelegate f) { v.prefabNameFunc = std::move(f); })
        .WriteOnly("prefabCountFunc", [](V& v, V::prefabCountDelegate f) { v.prefabCountFunc = std::move(f); })
        .Property("content", &V::content, &V::content)
        .Property("horizontal", &V::horizontal, &V::horizontal)
        .Property("vertical", &V::vertical, &V::vertical)
        .Property("movementType", &V::movementType, &V::movementType)
        .Property("elasticity", &V::elasticity, &V::elasticity)
        .Property("inertia", &V::inertia, &V::inertia)
        .Property("decelerationRate", &V::decelerationRate, &V::decelerationRate)
        .Property("scrollSensitivity", &V::scrollSensitivity, &V::scrollSensitivity)
        .Property("viewport", &V::viewport, &V::viewport)
        .Property("horizontalScrollbar", &V::horizontalScrollbar, &V::horizontalScrollbar)
        .Property("verticalScrollbar", &V::verticalScrollbar, &V::verticalScrollbar)
        .Property("horizontalScrollbarVisibility", &V::horizontalScrollbarVisibility, &V::horizontalScrollbarVisibility)
        .Property("verticalScrollbarVisibility", &V::verticalScrollbarVisibility, &V::verticalScrollbarVisibility)
        .Property("horizontalScrollbarSpacing", &V::horizontalScrollbarSpacing, &V::horizontalScrollbarSpacing)
        .Property("verticalScrollbarSpacing", &V::verticalScrollbarSpacing, &V::verticalScrollbarSpacing)
        // Assigning another view's event copies its listeners; nil clears them.
        .Property("onValueChanged", [](V& v) { return ScriptEvent(v, v.onValueChanged); },
                  [](V& v, UIEvent<Vector2>* from) {
                      // `from` wraps an event, and Target() gives the event itself. A script that
                      // assigns the list's own event back to it must not cause a self-copy, so the
                      // addresses are compared and equal ones leave the listeners alone. After a
                      // copy the two events are separate objects.
                      if (!from) v.onValueChanged.RemoveAllListeners();
                      else if (&from->Target() != &v.onValueChanged) v.onValueChanged = from->Target();
                  })
        .Property("velocity", &V::GetVelocity, &V::SetVelocity)
        .Property("normalizedPosition", &V::GetNormalizedPosition, [](V& v, Vector2 p) { v.SetNormalizedPosition(p); })
        .Property("horizontalNormalizedPosition", &V::GetHorizontalNormalizedPosition, &V::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &V::GetVerticalNormalizedPosition, &V::SetVerticalNormalizedPosition)
        .ReadOnly("minWidth", [](V& v) { return v.MinWidth(); })
        .ReadOnly("preferredWidth", [](V& v) { return v.PreferredWidth(); })
        .ReadOnly("flexibleWidth", [](V& v) { return v.FlexibleWidth(); })
        .ReadOnly("minHeight", [](V& v) { return v.MinHeight(); })
        .ReadOnly("preferredHeight", [](V& v) { return v.PreferredHeight(); })
        .ReadOnly("flexibleHeight", [](V& v) { return v.FlexibleHeight(); })
        .ReadOnly("layoutPriority", [](V& v) { return v.LayoutPriority(); });
}

}  // namespace host::bind
