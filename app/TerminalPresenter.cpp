#include "TerminalPresenter.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

using namespace engine;

TerminalPresenter::~TerminalPresenter() { Detach(); }

void TerminalPresenter::Attach() {
    if (_subscription) return;
    _subscription = SceneManager::SubscribeSceneLoaded([this](Scene* scene, LoadSceneMode mode) {
        if (scene) PrintScene(*scene, mode == LoadSceneMode::Single ? "single" : "additive");
    });
}

void TerminalPresenter::Detach() {
    if (!_subscription) return;
    SceneManager::UnsubscribeSceneLoaded(_subscription);
    _subscription = 0;
}

void TerminalPresenter::PrintScene(const Scene& scene, const char* how) {
    std::fprintf(_out, "gamehost: scene \"%s\" loaded (%s), %d root object%s\n", scene.Name().c_str(), how,
                 scene.RootCount(), scene.RootCount() == 1 ? "" : "s");
    for (const GameObject* go : scene.GetRootGameObjects()) _PrintObject(*go, 1);
    std::fflush(_out);
}

void TerminalPresenter::_PrintObject(const GameObject& go, int depth) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += go.name;
    if (!go.IsActiveSelf()) line += " (inactive)";
    line += " [";
    bool first = true;
    for (const Component* c : go.Components()) {
        if (!first) line += ", ";
        line += c->TypeName();
        first = false;
    }
    line += "]";
    std::fprintf(_out, "%s\n", line.c_str());
    Transform* t = go.GetTransform();
    for (int i = 0; i < t->GetChildCount(); ++i) _PrintObject(*t->GetChild(i)->GetGameObject(), depth + 1);
}

void TerminalPresenter::PrintSummary(long frames, double gameSeconds, const std::string& why) {
    std::fprintf(_out, "gamehost: stopped after %ld frames, %.2f s of game time (%s)\n", frames, gameSeconds,
                 why.c_str());
    std::fflush(_out);
}
