/*
 * Turns positions and buttons into handler calls, with one PointerEventData per pointer carrying
 * the state from press to release. Update feeds in engine input, and direct calls take the same
 * path: raycast, then hover, then press or drag. A release reuses the last raycast stored in the
 * data, so the position must have been processed before it. Handlers run synchronously and can
 * destroy objects or change the data, which is why targets are held as ObjectRef and read again
 * between calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {
namespace {

// In seconds of unscaled time, measured from press to press.
constexpr double kDoubleClickTime = 0.3;
constexpr int kMousePointer = -1;

// Enabled systems, with the current one in front. The list is allocated once and never deleted, so
// it remains usable while other statics are destroyed at exit.
std::vector<ObjectRef<EventSystem>>& Systems() {
    static auto* list = new std::vector<ObjectRef<EventSystem>>();
    return *list;
}

bool IsPressed(const PointerEventData& d) { return d.IsPressed(); }

// Returns the nearest ancestor shared by both objects, where an object counts as its own ancestor.
// The result is null when either is null or they sit in separate hierarchies.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t1 = a->GetTransform(); t1; t1 = t1->GetParent())
        for (Transform* t2 = b->GetTransform(); t2; t2 = t2->GetParent())
            if (t1 == t2) return t1->GetGameObject();
    return nullptr;
}

void RemoveHovered(PointerEventData& d, GameObject* go) {
    ObjectRef<GameObject> ref(go);
    std::erase_if(d.hovered, [&](const ObjectRef<GameObject>& h) { return h == ref; });
}

}  // namespace

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    auto& list = Systems();
    // Destroyed systems are dropped first, so the front entry is a live one.
    std::erase_if(list, [](const ObjectRef<EventSystem>& r) { return !r.Get(); });
    return list.empty() ? nullptr : list.front().Get();
}

void EventSystem::SetCurrent(EventSystem* system) {
    if (!system) return;
    auto& list = Systems();
    ObjectRef<EventSystem> ref(system);
    auto it = std::find(list.begin(), list.end(), ref);
    if (it == list.end()) return;  // only enabled systems can be current
    // Moving the entry to the front makes it current and leaves the others in their relative
    // order.
    list.erase(it);
    list.insert(list.begin(), ref);
}

void EventSystem::OnEnable() { Systems().push_back(ObjectRef<EventSystem>(this)); }

void EventSystem::OnDisable() {
    // Open interactions end while their data still exists: a pressed pointer goes through the full
    // release, a hovering one only gets its exits.
    for (auto& [id, data] : _pointers) {
        if (IsPressed(*data)) _ProcessRelease(*data, true);
        else _HandleEnterExit(*data, nullptr);
    }
    _pointers.clear();
    SetSelectedGameObject(nullptr);
    ObjectRef<EventSystem> me(this);
    std::erase_if(Systems(), [&](const ObjectRef<EventSystem>& r) { return r == me || !r.Get(); });
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    if (_selecting) {
        Log::Errorf("EventSystem: attempted to select {} while already selecting an object",
                    selected ? selected->name : std::string("nothing"));
        return;
    }
    if (selected == _selected.Get()) return;
    // The flag covers both handlers, so a selection change made from inside either is refused.
    // During OnDeselect the old object is still the selected one; during OnSelect it is already
    // the new one.
    _selecting = true;
    BaseEventData local(this);
    BaseEventData& data = eventData ? *eventData : local;
    GameObject* old = _selected.Get();
    if (old) ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
    _selected = selected;
    data.selectedObject = selected;
    if (selected) ExecuteEvents::Execute(selected, data, &ISelectHandler::OnSelect);
    _selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    for (GraphicRaycaster* r : GraphicRaycaster::All())
        if (r->IsActiveAndEnabled()) r->Raycast(eventData, results);
    // Sorting order decides first: a hit with order 5 and depth 1 comes before one with order 0
    // and depth 9. Depth is compared only between hits that share a raycaster, canvas or root
    // canvas. Distance and then index settle the rest, and full ties keep the order in which the
    // raycasters reported them.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.module == b.module || a.module->GetCanvas() == b.module->GetCanvas() ||
            (a.module->GetCanvas() && b.module->GetCanvas() &&
             a.module->GetCanvas()->GetRootCanvas() == b.module->GetCanvas()->GetRootCanvas())) {
            if (a.depth != b.depth) return a.depth > b.depth;
        }
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Without mouse data, the default id asks about every tracked pointer instead.
    if (pointerId == kMousePointer && !_pointers.count(kMousePointer)) {
        for (const auto& [id, d] : _pointers)
            if (d->pointerEnter.Get()) return true;
        return false;
    }
    PointerEventData* d = GetPointerData(pointerId);
    return d && d->pointerEnter.Get();
}

PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : it->second.get();
}

// Finds or creates the pointer's data. `created` tells the caller that there is no earlier
// position, so a delta must not be computed from it.
PointerEventData& EventSystem::_Data(int pointerId, bool& created) {
    auto& slot = _pointers[pointerId];
    created = !slot;
    if (created) {
        slot = std::make_unique<PointerEventData>(this);
        slot->pointerId = pointerId;
    }
    return *slot;
}

void EventSystem::_Raycast(PointerEventData& d) {
    std::vector<RaycastResult> results;
    RaycastAll(d, results);
    // A miss stores an empty result, so the previous hit does not linger.
    d.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
}

// Moves the hover to newEnter, where null means leaving everything. With a tree A/B/C and A/D,
// going from C to D sends exit to C and B, then enter to D; A contains both and hears nothing.
// Going from C up to B only exits C, since B is then the common root.
void EventSystem::_HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
    // Also taken when the old target was destroyed: its parent chain can no longer be walked, so
    // the recorded hovered list supplies the objects to exit.
    if (!newEnter || !d.pointerEnter.Get()) {
        std::vector<ObjectRef<GameObject>> hovered;
        // Swapped out first, so handlers that touch d.hovered cannot disturb this loop.
        hovered.swap(d.hovered);
        for (const auto& h : hovered)
            if (GameObject* go = h.Get()) ExecuteEvents::Execute(go, d, &IPointerExitHandler::OnPointerExit);
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter.Get() == newEnter) return;
    GameObject* common = FindCommonRoot(d.pointerEnter.Get(), newEnter);
    if (GameObject* old = d.pointerEnter.Get()) {
        for (Transform* t = old->GetTransform(); t; t = t->GetParent()) {
            GameObject* go = t->GetGameObject();
            if (go == common) break;
            ExecuteEvents::Execute(go, d, &IPointerExitHandler::OnPointerExit);
            RemoveHovered(d, go);
        }
    }
    d.pointerEnter = newEnter;
    for (Transform* t = newEnter->GetTransform(); t; t = t->GetParent()) {
        GameObject* go = t->GetGameObject();
        if (go == common) break;
        ExecuteEvents::Execute(go, d, &IPointerEnterHandler::OnPointerEnter);
        d.hovered.emplace_back(go);
    }
}

void EventSystem::PointerDown(int pointerId, Vector2 position, PointerEventData::InputButton button) {
    bool created = false;
    PointerEventData& d = _Data(pointerId, created);
    if (IsPressed(d)) _ProcessRelease(d, false);  // a press without its release: end it first
    d.Reset();
    // The delta must be taken before the position is overwritten. It is reset to zero below, so
    // the press handlers see no movement.
    d.delta = created ? Vector2() : position - d.position;
    d.position = position;
    d.button = button;
    _Raycast(d);
    GameObject* over = d.GetCurrentRaycastObject();

    d.eligibleForClick = true;
    d.delta = Vector2();
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;

    // This step only clears. Pressing the selected object, or a child whose select handler is that
    // object, keeps the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != _selected.Get()) SetSelectedGameObject(nullptr, &d);
    _HandleEnterExit(d, over);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, d, &IPointerDownHandler::OnPointerDown);
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const double now = Time::unscaledTime;
    // Mouse presses on the same object at 1.0, 1.2 and 1.6 s give click counts 1, 2 and 1, because
    // each gap is measured from the press before it.
    if (pressed && pressed == d.lastPress.Get() && now - d.clickTime < kDoubleClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    // The drag target is chosen at the press and kept for the whole gesture, even when the pointer
    // later moves over other objects.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvents::Execute(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    d._pressed = true;
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    PointerEventData* d = GetPointerData(pointerId);
    if (!d) {
        if (pointerId >= 0) return;  // a finger that is not down does not hover
        bool created = false;
        d = &_Data(pointerId, created);
        // Set before the move is processed, so the first delta is zero.
        d->position = position;
    }
    _ProcessMove(*d, position);
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    PointerEventData* d = GetPointerData(pointerId);
    if (!d || !IsPressed(*d)) return;
    // A release at a new position is first handled as a move, which updates the raycast, hover and
    // drag that the release relies on.
    if (position != d->position) _ProcessMove(*d, position);
    d->delta = Vector2();
    // Ids from 0 up are fingers: their hover ends and their data is erased. Negative ids keep
    // their data, so hover and lastPress survive until the next press.
    const bool touch = pointerId >= 0;
    _ProcessRelease(*d, touch);
    if (touch) {
        _pointers.erase(pointerId);
    }
}

void EventSystem::Tap(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

// The last point has already been moved to when PointerUp runs, so it causes no extra move. A path
// of one point is the same as a tap.
void EventSystem::Drag(std::span<const Vector2> path, int pointerId) {
    if (path.empty()) return;
    PointerDown(pointerId, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) PointerMove(pointerId, path[i]);
    PointerUp(pointerId, path.back());
}

void EventSystem::Scroll(Vector2 position, Vector2 scrollDelta) {
    bool created = false;
    PointerEventData& d = _Data(kMousePointer, created);
    d.Reset();
    d.delta = created ? Vector2() : position - d.position;
    d.position = position;
    _Raycast(d);
    _HandleEnterExit(d, d.GetCurrentRaycastObject());
    d.scrollDelta = scrollDelta;
    ExecuteEvents::ExecuteHierarchy(d.GetCurrentRaycastObject(), d, &IScrollHandler::OnScroll);
    // Cleared so that later events of this pointer do not carry the old scroll step.
    d.scrollDelta = Vector2();
}

void EventSystem::_ProcessMove(PointerEventData& d, Vector2 position) {
    d.Reset();
    d.delta = position - d.position;
    d.position = position;
    _Raycast(d);
    // Hover is updated before the drag, so drag handlers see the current pointerEnter.
    _HandleEnterExit(d, d.GetCurrentRaycastObject());
    if (IsPressed(d)) _ProcessDrag(d);
}

void EventSystem::_ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.Get();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squares are compared to avoid a root. With a threshold of 10, an offset of (6, 8) gives
        // 100 and starts the drag, while (6, 7) gives 85 and does not. The distance runs from the
        // press position, so slow movement adds up. A potential-drag handler can turn
        // useDragThreshold off to start on the first movement.
        bool start = !d.useDragThreshold || (d.pressPosition - d.position).SqrMagnitude() >= threshold * threshold;
        if (!start) return;
        ExecuteEvents::Execute(drag, d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
        d.eligibleForClick = false;
    }
    if (GameObject* press = d.pointerPress.Get(); press && press != d.pointerDrag.Get()) {
        ExecuteEvents::Execute(press, d, &IPointerUpHandler::OnPointerUp);
        // With no press object left, the release sends no second pointer-up and no click, and
        // lastPress becomes null, which restarts the click count.
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Read again because the handlers above may have destroyed or replaced the target.
    if (GameObject* target = d.pointerDrag.Get()) ExecuteEvents::Execute(target, d, &IDragHandler::OnDrag);
}

void EventSystem::_ProcessRelease(PointerEventData& d, bool leaveHover) {
    d._pressed = false;
    if (GameObject* press = d.pointerPress.Get()) ExecuteEvents::Execute(press, d, &IPointerUpHandler::OnPointerUp);
    GameObject* over = d.GetCurrentRaycastObject();
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Read again after OnPointerUp, which may have destroyed the object or cleared the press.
    GameObject* press = d.pointerPress.Get();
    // Click and drop exclude each other. Starting a drag clears eligibleForClick, so an object
    // that is both pressed and dragged gets no click.
    if (press && press == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute(press, d, &IPointerClickHandler::OnPointerClick);
    else if (d.pointerDrag.Get() && d.dragging)
        ExecuteEvents::ExecuteHierarchy(over, d, &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    // Kept for the next press, which compares against it to count clicks.
    d.lastPress = d.pointerPress;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        ExecuteEvents::Execute(drag, d, &IEndDragHandler::OnEndDrag);
    // Cleared only after end-drag, so that handler still sees dragging as true.
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (leaveHover) _HandleEnterExit(d, nullptr);
}

void EventSystem::_ProcessEngineInput() {
    const int touches = Input::TouchCount();
    for (int i = 0; i < touches; ++i) {
        Touch t = Input::GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: PointerUp(t.fingerId, t.position); break;
        }
    }
    const Vector2 mouse = Input::MousePosition();
    // The mouse is ignored while touches are reported, so one gesture does not drive two pointers.
    if (touches == 0) _ProcessMouse(mouse);
    // The wheel turns under the mouse whether fingers are down or not.
    if (const Vector2 wheel = Input::MouseScrollDelta(); wheel.SqrMagnitude() > 0) Scroll(mouse, wheel);
}

void EventSystem::_ProcessMouse(Vector2 mouse) {
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    // Once movement or button 0 has been seen, tracking stays on. Until then the mouse creates no
    // pointer and hovers nothing.
    if (mouse != _lastMouse || down || up || Input::GetMouseButton(0)) _mouseTracked = true;
    _lastMouse = mouse;
    if (!_mouseTracked) return;
    // A press does its own raycast and hover, so no move is needed first. When down and up fall in
    // the same frame, both are sent, in that order.
    if (down) PointerDown(kMousePointer, mouse);
    else PointerMove(kMousePointer, mouse);
    if (up) PointerUp(kMousePointer, mouse);
}

void EventSystem::Update() {
    if (current() != this) return;
    if (processEngineInput) _ProcessEngineInput();
    // Read after the input step, which may have changed the selection.
    if (GameObject* sel = _selected.Get()) {
        BaseEventData data(this);
        data.selectedObject = sel;
        ExecuteEvents::Execute(sel, data, &IUpdateSelectedHandler::OnUpdateSelected);
    }
}

}  // namespace engine
