/*
 * Lets scripts load, unload, find and activate scenes and move objects between them, forwarding
 * each call to the engine's static scene manager. A load mode arrives from Lua as a number and
 * passes through Mode before the engine sees it. An asynchronous load comes back through
 * Operation, which wraps the engine's handle in an object the script can hold.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAsyncOperation.h"

namespace host::bind {
namespace {

engine::LoadSceneMode Mode(int m) {
    // The check comes before the cast because static_cast would accept any integer: 1 becomes
    // Additive, 2 throws.
    if (m != 0 && m != 1) throw std::invalid_argument("load mode must be LoadSceneMode.Single or LoadSceneMode.Additive");
    return static_cast<engine::LoadSceneMode>(m);
}

// A null engine operation yields a null pointer rather than a wrapper around nothing; otherwise
// the wrapper takes over the handle.
std::unique_ptr<ScriptAsyncOperation> Operation(engine::AsyncOperationPtr op) {
    return op ? std::make_unique<ScriptAsyncOperation>(std::move(op)) : nullptr;
}

}  // namespace

// Scene loads requested by scripts complete through the engine; scripts learn of them through
// SceneHelper.del, or poll (or wait on) the AsyncOperation LoadSceneAsync returns.
void SceneManager(lua_State* L) {
    using M = engine::SceneManager;
    // These values must stay in step with the two that Mode accepts.
    script::LuaRuntime::From(L).Classes().RegisterEnum("LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
    script::ClassBuilder<StaticClass<M>>(L, "SceneManager")
        .Static("LoadScene", [](const std::string& n) { return M::LoadScene(n); },
                [](const std::string& n, int mode) { return M::LoadScene(n, Mode(mode)); })
        .Static("LoadSceneAsync", [](const std::string& n) { return Operation(M::LoadSceneAsync(n)); },
                [](const std::string& n, int mode) { return Operation(M::LoadSceneAsync(n, Mode(mode))); })
        .Static("UnloadScene", [](engine::Scene* s) { return M::UnloadScene(s); })
        .Static("GetActiveScene", [] { return M::GetActiveScene(); })
        .Static("SetActiveScene", [](engine::Scene& s) { return M::SetActiveScene(&s); })
        .Static("GetSceneByName", [](const std::string& n) { return M::GetSceneByName(n); })
        .Static("GetSceneAt", [](int i) { return M::GetSceneAt(i); })
        .Static("MoveGameObjectToScene", [](engine::GameObject& g, engine::Scene& s) { M::MoveGameObjectToScene(&g, &s); })
        .StaticReadOnly("sceneCount", [] { return M::SceneCount(); });
}

}  // namespace host::bind
