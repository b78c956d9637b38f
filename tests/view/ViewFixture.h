#pragma once
// The presentation components' fixture: the script host (a virtual-clock engine, LuaMgr on a
// package of the test's scripts, ScriptHostFixture) plus a 1280x720 screen with an overlay
// canvas, a raycaster and an event system, every component type registered, and a fresh
// tutorial progress. Rect helpers place objects by their offset from the screen centre.
#include <memory>
#include <string>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "boot/AllTypes.h"
#include "script/LuaBehaviour.h"
#include "script/ScriptHostFixture.h"
#include "view/teach/Teach.h"

namespace gh::test {

class ViewFixture : public ScriptHostFixture {
protected:
    using GameObject = engine::GameObject;

    void SetUp() override {
        ScriptHostFixture::SetUp();
        host::RegisterAllTypes();
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::RectTransform::SetScreenSize({1280, 720});
        host::Teach::teachs.reset();
        GameObject* c = GameObject::Create("Canvas", true);
        canvas = c->AddComponent<engine::Canvas>();
        c->AddComponent<engine::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        ScriptHostFixture::TearDown();
        host::Teach::teachs.reset();
        host::LuaBehaviour::SrcResolutionWidth = host::LuaBehaviour::SrcResolutionHeight = 0;
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::Time::SetTimeScale(1);
    }

    GameObject* CanvasObject() const { return canvas->GetGameObject(); }
    // A centre-anchored rect under parent (the canvas when null) at `pos` from its centre.
    static engine::RectTransform* MakeRect(GameObject* parent, const std::string& name, engine::Vector2 pos,
                                           engine::Vector2 size) {
        GameObject* go = GameObject::CreateChild(name, parent->GetTransform(), true);
        auto* rt = go->GetRectTransform();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    engine::Image* MakeImage(const std::string& name, engine::Vector2 pos, engine::Vector2 size, GameObject* parent = nullptr) {
        return MakeRect(parent ? parent : CanvasObject(), name, pos, size)->GetGameObject()->AddComponent<engine::Image>();
    }
    // A LuaBehaviour running module `script` on a new object under the canvas.
    host::LuaBehaviour* MakeBehaviour(const std::string& name, const std::string& script) {
        GameObject* go = GameObject::CreateChild(name, CanvasObject()->GetTransform(), true);
        go->SetActive(false);
        auto* b = go->AddComponent<host::LuaBehaviour>();
        b->script = script;
        go->SetActive(true);
        return b;
    }
    static engine::Vector2 Screen(engine::Vector2 offset) { return engine::Vector2(640, 360) + offset; }

    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

}  // namespace gh::test
