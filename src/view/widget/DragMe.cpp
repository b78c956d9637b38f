/*
 * Carries an icon drag from begin to end and reports it to a script table. Pointer events drive
 * it: the begin stores an icon and a plane under the pointer's id, each move places that icon on
 * its plane, and the end removes it. The two maps keep pointers apart, while dragId holds a single
 * pointer, the latest whose drag began, and the end, tap and focus handlers decide by it.
 */
#include "view/widget/DragMe.h"

#include "engine/core/Destroy.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "view/widget/FindInParents.h"

namespace host {

engine::GameObject* DragMe::IconOf(int pointerId) const {
    auto it = m_DraggingIcons.find(pointerId);
    return it == m_DraggingIcons.end() ? nullptr : it->second.Get();
}

// An invalid table stands for a missing behaviour as well as for one without a table, so callers
// need a single IsValid check.
script::ScriptTable DragMe::_Table() const {
    LuaBehaviour* b = luaBehaviour.Get();
    return b && b->table.IsValid() ? b->table : script::ScriptTable();
}

void DragMe::_CallRequired(const char* name, engine::GameObject* icon, const engine::PointerEventData* e) {
    script::ScriptTable table = _Table();
    if (!table.IsValid()) return;
    script::ScriptResult r;
    if (e) {
        // A member holds the copy, so the pointer given to the script stays valid after this call.
        // It is replaced at the next "OnDrag" and released on disable; a script must not use it
        // beyond that.
        _eventData = BaseEventDataCopy::Of(e);
        r = table.Call(name, icon, _eventData.get());
    } else {
        r = table.Call(name, icon);
    }
    if (r.status == script::ScriptResult::Status::Missing)
        engine::Log::Error(GetName() + ": DragMe: attempt to call a nil value (method '" + name + "') on the table of " +
                           luaBehaviour->script);
}

void DragMe::OnBeginDrag(engine::PointerEventData& e) {
    if (!_enable) return;
    engine::Canvas* canvas = FindInParents<engine::Canvas>(GetGameObject());
    if (!canvas) return;
    // Stays at kNoDrag until the end of this method, so a script that looks at dragId during
    // "OnBeginDrag" does not see the new drag yet.
    dragId = kNoDrag;

    engine::GameObject* icon = engine::GameObject::CreateChild("icon", canvas->GetTransform(), true, 3);
    icon->GetTransform()->SetAsLastSibling();
    m_DraggingIcons[e.pointerId] = icon;
    auto* image = icon->AddComponent<engine::Image>();
    icon->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    if (auto* own = GetGameObject()->GetComponent<engine::Image>()) {
        image->SetSprite(own->sprite);
        if (engine::RectTransform* ownRect = own->GetRectTransform()) {
            const engine::Rect r = ownRect->GetRect();
            icon->GetRectTransform()->sizeDelta = {r.width, r.height};
        }
    }
    m_DraggingPlanes[e.pointerId] = dragOnSurfaces ? GetRectTransform() : canvas->GetRectTransform();

    SetDraggedPosition(e);
    _CallRequired("OnBeginDrag", icon);
    dragId = e.pointerId;
}

void DragMe::SetDraggedPosition(const engine::PointerEventData& e) {
    // The plane changes only when an object with a rect is under the pointer; over empty space the
    // last one stays in use.
    if (engine::GameObject* over = e.pointerEnter.Get(); dragOnSurfaces && over && over->GetRectTransform())
        m_DraggingPlanes[e.pointerId] = over->GetRectTransform();
    engine::GameObject* icon = IconOf(e.pointerId);
    auto plane = m_DraggingPlanes.find(e.pointerId);
    engine::RectTransform* planeRect = plane == m_DraggingPlanes.end() ? nullptr : plane->second.Get();
    if (!icon || !planeRect) return;
    engine::Vector3 world;
    // If the pointer does not map to a point on the plane, the icon keeps its last position and
    // rotation.
    if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(planeRect, e.position, world)) {
        icon->GetTransform()->SetPosition(world);
        icon->GetTransform()->SetRotation(planeRect->GetRotation());
    }
}

void DragMe::OnDrag(engine::PointerEventData& e) {
    engine::GameObject* icon = IconOf(e.pointerId);
    // Clearing Enable during a drag freezes the icon where it is; OnEndDrag still removes it.
    if (!_enable || !icon) return;
    SetDraggedPosition(e);
    _CallRequired("OnDrag", icon, &e);
}

void DragMe::_EndDrag(int pointerId) {
    engine::GameObject* icon = IconOf(pointerId);
    if (icon) _CallRequired("OnEndDrag", icon);
    if (icon) engine::Destroy(icon);  // the script may have destroyed it already
    // The entry stays in the map with a null handle, which IconOf reports as no icon.
    m_DraggingIcons[pointerId] = nullptr;
    dragId = kNoDrag;
}

void DragMe::OnEndDrag(engine::PointerEventData& e) {
    // With fingers 1 and 2 both dragging, the first to lift reaches _EndDrag, which resets dragId.
    // IconOf(kNoDrag) then finds nothing, so the other finger's icon is removed below.
    if (_enable && IconOf(dragId) && IconOf(e.pointerId)) {
        _EndDrag(e.pointerId);
        return;
    }
    // An icon whose drag can no longer end the regular way (dragging was switched off, or
    // another finger's drag took over dragId) goes too, without a call: nothing stays behind.
    if (engine::GameObject* icon = IconOf(e.pointerId)) engine::Destroy(icon);
    // The count check keeps operator[] from adding an entry for a pointer that never had an icon.
    if (m_DraggingIcons.count(e.pointerId)) m_DraggingIcons[e.pointerId] = nullptr;
    if (dragId == e.pointerId) dragId = kNoDrag;
}

void DragMe::OnPointerClick(engine::PointerEventData&) {
    if (dragId != kNoDrag) return;
    script::ScriptTable table = _Table();
    if (table.IsValid() && table.HasFunction("OnClick")) table.Call("OnClick");
}

void DragMe::OnApplicationFocus(bool hasFocus) {
    // Ends only the drag that dragId names; icons of other pointers stay until their own end event
    // or a disable.
    if (!hasFocus && dragId != kNoDrag && IconOf(dragId)) _EndDrag(dragId);
}

void DragMe::OnDisable() {
    for (auto& [id, icon] : m_DraggingIcons) {
        if (engine::GameObject* go = icon.Get()) engine::Destroy(go);
        // Handles are nulled rather than erased, so the map keeps its shape while the loop walks
        // it.
        icon = nullptr;
    }
    dragId = kNoDrag;
    _eventData.reset();
}

}  // namespace host
