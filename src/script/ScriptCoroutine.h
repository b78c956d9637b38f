#pragma once
// ScriptCoroutine: a Lua coroutine run as a frame task of a component (script form
// "Coroutine", what component:StartCoroutine(fn, ...) returns).
//
// Start() makes a Lua thread for fn and runs it at once up to its first yield; each value it
// yields says what to wait for (ScriptWait.h: nil, a wait object, an AsyncOperation), and the
// engine's frame tasks resume it when that wait is over. So it belongs to its component like
// any frame task: deactivating the component's object or destroying either ends it for good.
// An error inside it, or a yield of something that is no wait, is logged with the coroutine's
// traceback and ends that coroutine only; so does an error raised by a WaitUntil/WaitWhile
// condition. Stop() and StopAll() end coroutines early (StopAll: those scripts started on that
// component, not its C++ tasks).
//
// Threading: main thread.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

struct lua_State;

namespace host {

class ScriptCoroutine final : public engine::Object {
public:
    const char* TypeName() const override { return "Coroutine"; }

    // fn is at `index` of L with `nargs` arguments after it (they are passed to fn); all are
    // removed. Throws std::runtime_error when the component has no active object to run on.
    static std::unique_ptr<ScriptCoroutine> Start(engine::Component& owner, lua_State* L, int index, int nargs);
    static void Stop(const ScriptCoroutine* coroutine);
    static void StopAll(const engine::Component& owner);
    // Script coroutines of `owner` still running.
    static int Count(const engine::Component& owner);

    bool IsRunning() const;

    struct State;  // shared by the handle and the running task

private:
    engine::ObjectRef<engine::Component> _owner;
    std::shared_ptr<State> _state;
};

}  // namespace host
