#include "script/SceneHelper.h"

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"

namespace host {
namespace {

// Subscriptions belong to an engine; a new engine (tests, a restarted host) needs a new one.
const engine::Engine* gSubscribedEngine = nullptr;

}  // namespace

void SceneHelper::Init() {
    const engine::Engine* current = engine::Engine::Current();
    if (isInit && gSubscribedEngine == current) return;
    if (!current) return;
    engine::SceneManager::SubscribeSceneLoaded(&SceneHelper::_OnSceneLoaded);
    gSubscribedEngine = current;
    isInit = true;
}

bool SceneHelper::IsInit() { return isInit && gSubscribedEngine == engine::Engine::Current(); }

void SceneHelper::_OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
    SceneLoadDel callback = del;  // the callback may replace itself
    if (!callback) return;
    try {
        callback(scene, mode);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

}  // namespace host
