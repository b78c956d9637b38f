#pragma once
// DragMe: an icon (an item, a skill) a player can drag out of its slot. It reports to the
// script table of `luaBehaviour`, method style: "OnBeginDrag"(table, icon), "OnDrag"(table,
// icon, event data), "OnEndDrag"(table, icon) and, for a tap while no drag is in progress,
// "OnClick"(table) when the table has it. The first three are required of a table: a missing
// one is logged as an error.
//
// Dragging works only while Enable is set (a template setting; taps are reported regardless).
// A drag makes a floating "icon" under the nearest canvas above this object, on top of its
// siblings, with this object's sprite at this image's size; its canvas group lets raycasts
// through, so the slot under the finger gets the pointer events. The icon follows the pointer
// on the pointer's drag plane: the rect under the pointer when dragOnSurfaces is set (this
// object's rect at first), else the canvas. Each pointer has its own icon, so two fingers can
// drag two icons. The end of the drag, and losing the application focus during one (the
// latter whatever Enable says), call "OnEndDrag" and destroy the icon; disabling the component
// destroys it without a call. dragId is the pointer of the drag in progress, kNoDrag when none.
//
// Ownership: owns the icons it made (children of the canvas); the behaviour is a handle.
// Threading: main thread only.
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"
#include "script/EventDataCopy.h"
#include "script/LuaBehaviour.h"

namespace host {

class DragMe : public engine::UIBehaviour,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler,
               public engine::IPointerClickHandler {
public:
    static constexpr int kNoDrag = -10000;

    // Serialized.
    bool dragOnSurfaces = true;
    engine::ObjectRef<LuaBehaviour> luaBehaviour;

    std::map<int, engine::ObjectRef<engine::GameObject>> m_DraggingIcons;
    std::map<int, engine::ObjectRef<engine::RectTransform>> m_DraggingPlanes;
    int dragId = kNoDrag;

    DragMe() = default;
    const char* TypeName() const override { return "DragMe"; }

    bool GetEnable() const { return _enable; }
    void SetEnable(bool v) { _enable = v; }
    // The floating icon of a pointer, or null.
    engine::GameObject* IconOf(int pointerId) const;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void SetDraggedPosition(const engine::PointerEventData& e);
    // The table of luaBehaviour when there is one.
    script::ScriptTable _Table() const;
    // A required function: missing is an error in the log.
    void _CallRequired(const char* name, engine::GameObject* icon, const engine::PointerEventData* e = nullptr);
    // Calls "OnEndDrag" for the icon of `pointerId` and destroys it.
    void _EndDrag(int pointerId);

    bool _enable = false;
    std::unique_ptr<BaseEventDataCopy> _eventData;  // what the last "OnDrag" handed the script
};

}  // namespace host
