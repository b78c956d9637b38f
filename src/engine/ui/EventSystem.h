#pragma once
// EventSystem: turns pointer input into UI events and keeps the selection.
//
// Input: in its Update, the current event system reads the engine's Input touches (one
// pointer per finger id) and, when no finger is down, the mouse (pointer -1 for the left
// button, once a mouse position or button was injected), and the wheel (a scroll at the mouse
// position, also while fingers are down). Tests and tools can also drive
// pointers directly and synchronously: PointerDown / PointerMove / PointerUp, Tap, Drag along
// a path, Scroll. Each pointer is tracked on its own, so several fingers can drag at once.
//
// Per pointer: a press raycasts (RaycastAll), moves the hover (exit/enter along the parent
// chains), clears the selection when the pressed object does not take it, sends pointer-down
// (the press goes to the first parent with a down handler, else with a click handler) and
// initialise-potential-drag to the drag target. Moving past pixelDragThreshold from the press
// position starts a drag: begin-drag, then drag on every move; a press that started dragging
// is no longer a click, and a press object that is not the drag object gets its pointer-up at
// once. Release: pointer-up, then click (same object, still eligible) or drop (to the object
// under the pointer while dragging), then end-drag. A touch that ends also leaves its hover.
// Every frame the selected object gets update-selected.
//
// current(): the first enabled event system (the next one takes over when it is disabled).
// Ownership: owns its pointer data. Threading: main thread only.
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem final : public UIBehaviour {
public:
    // Serialized.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    ObjectRef<GameObject> firstSelectedGameObject;
    // Whether Update reads the engine's Input (touches and mouse).
    bool processEngineInput = true;

    EventSystem();
    ~EventSystem() override;
    const char* TypeName() const override { return "EventSystem"; }

    static EventSystem* current();
    static void SetCurrent(EventSystem* system);

    GameObject* GetCurrentSelectedGameObject() const { return _selected.Get(); }
    // Sends deselect to the old and select to the new object. Ignored while a selection change
    // is running (a select handler selecting something else).
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);
    bool IsSelectionInProgress() const { return _selecting; }

    // Clears `results`, asks every enabled raycaster and sorts nearest first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // True when the pointer (any pointer for -1 when no mouse is tracked) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Direct pointer driving; positions in screen pixels.
    void PointerDown(int pointerId, Vector2 position,
                     PointerEventData::InputButton button = PointerEventData::InputButton::Left);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    // Down and up at one point.
    void Tap(Vector2 position, int pointerId = 0);
    // Down at the first point, a move to each following point, up at the last.
    void Drag(std::span<const Vector2> path, int pointerId = 0);
    // A scroll-wheel step over the point (sent to the first scroll handler under it).
    void Scroll(Vector2 position, Vector2 scrollDelta);
    // The live data of a pressed (or, for the mouse, tracked) pointer; null when none.
    PointerEventData* GetPointerData(int pointerId) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData& _Data(int pointerId, bool& created);
    void _Raycast(PointerEventData& data);
    void _HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void _ProcessMove(PointerEventData& data, Vector2 position);
    void _ProcessDrag(PointerEventData& data);
    void _ProcessRelease(PointerEventData& data, bool leaveHover);
    void _ProcessEngineInput();
    void _ProcessMouse(Vector2 mouse);

    std::map<int, std::unique_ptr<PointerEventData>> _pointers;
    ObjectRef<GameObject> _selected;
    bool _selecting = false;
    bool _mouseTracked = false;
    Vector2 _lastMouse;
};

}  // namespace engine
