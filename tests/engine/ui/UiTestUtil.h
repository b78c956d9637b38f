/*
 * Builds the world that a UI test runs in and offers helpers to fill it. SetUp resets the input
 * and the screen size, starts an engine and then creates a canvas and an event system; TearDown
 * drops the engine and resets the input and time scale. Tests place rects and images on the canvas
 * and tap at points computed from the screen centre. Recorder components write the events they
 * receive into one shared journal, which is emptied before each test.
 */
#pragma once
// Shared fixture for the UI toolkit tests: an Engine on the virtual clock, a 1280x720 screen,
// an overlay canvas with a raycaster, an event system, and a handler that journals events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "support/LogCapture.h"

namespace uitest {

// A static inside an inline function is one object for the whole program, so recorders and tests
// in different source files share the same list.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Journals "<object>:<event>[#pointer]" for every pointer and drag event it receives.
class Recorder : public engine::UIBehaviour,
                 public engine::IPointerDownHandler, public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler, public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler, public engine::IBeginDragHandler,
                 public engine::IDragHandler, public engine::IEndDragHandler, public engine::IDropHandler,
                 public engine::IScrollHandler {
public:
    // Pointer ids are left out by default; turn them on where a test has to tell several pointers
    // apart.
    explicit Recorder(bool withPointerIds = false) : _ids(withPointerIds) {}
    const char* TypeName() const override { return "Recorder"; }
    void OnPointerDown(engine::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(engine::PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("begin", e); }
    void OnDrag(engine::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Note("end", e); }
    void OnDrop(engine::PointerEventData& e) override { Note("drop", e); }
    void OnScroll(engine::PointerEventData& e) override { Note("scroll", e); }

private:
    // On an object named "A", a press by pointer 1 becomes "A:down", or "A:down#1" with ids on.
    // The event is taken as const, so recording it does not alter what later handlers see.
    void Note(const char* what, const engine::PointerEventData& e) {
        std::string s = GetName() + ":" + what;
        if (_ids) s += "#" + std::to_string(e.pointerId);
        Journal().push_back(s);
    }
    bool _ids;
};

class UiTest : public ::testing::Test {
public:
    void SetUp() override {
        Journal().clear();
        engine::Input::Reset();
        // Set before the canvas is created, and it fixes the centre that Screen() assumes.
        engine::RectTransform::SetScreenSize({1280, 720});
        engine = std::make_unique<engine::Engine>();
        canvas = MakeCanvas("Canvas");
        GameObject* esObject = GameObject::Create("EventSystem");
        events = esObject->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        // The engine goes first, then the static input and time state is put back so that it can't
        // leak into the next test.
        engine.reset();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1);
    }

    using GameObject = engine::GameObject;

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name, true);
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        // The raycaster lets pointer events find the graphics on this canvas.
        go->AddComponent<engine::GraphicRaycaster>();
        return c;
    }
    // A centre-anchored rect under `parent`; its screen centre is (640, 360) + pos when the
    // parent is the canvas.
    static engine::RectTransform* MakeRect(GameObject* parent, const std::string& name, engine::Vector2 pos,
                                           engine::Vector2 size) {
        GameObject* go = GameObject::Create(name, true);
        // Parented before position and size are written, so both are set relative to the final
        // parent.
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rt = go->GetRectTransform();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    static engine::Image* MakeImage(GameObject* parent, const std::string& name, engine::Vector2 pos,
                                    engine::Vector2 size) {
        return MakeRect(parent, name, pos, size)->GetGameObject()->AddComponent<engine::Image>();
    }
    GameObject* CanvasObject() const { return canvas->GetGameObject(); }
    // Half of 1280 x 720 plus the offset: {50, 0} gives (690, 360). It does not follow later
    // changes of the screen size, so a fixture that sets another size can't use it.
    static engine::Vector2 Screen(engine::Vector2 offset) { return engine::Vector2(640, 360) + offset; }

    gh::test::LogCapture log;
    // The member has the same name as the namespace. Lookup before "::" skips variables, so
    // engine::X still means the namespace inside the fixture.
    std::unique_ptr<engine::Engine> engine;
    // Non-owning pointers, filled in by SetUp.
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

}  // namespace uitest
