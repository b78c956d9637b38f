/*
 * Runs Lua coroutines on the engine's frame tasks. Start moves the function and its arguments onto
 * a new Lua thread and hands Drive to the owner; Drive then loops, resuming the thread, turning
 * the yielded value into a Wait and awaiting its engine counterpart. The script's handle and the
 * task's frame share one State, so either may go first. Running() holds weak entries by owner for
 * StopAll and Count, and a guard in Drive's frame removes them when that frame ends.
 */
#include "script/ScriptCoroutine.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <lua.hpp>

#include "engine/core/FrameTask.h"
#include "engine/platform/Log.h"
#include "script/ScriptAsyncOperation.h"
#include "script/ScriptWait.h"
#include "script/lua/Callback.h"
#include "script/lua/ClassInfo.h"
#include "script/lua/LuaRuntime.h"

namespace host {

const char* ScriptWait::TypeName() const {
    switch (_kind) {
        case Kind::Seconds: return "WaitForSeconds";
        case Kind::RealSeconds: return "WaitForSecondsRealtime";
        case Kind::FixedUpdate: return "WaitForFixedUpdate";
        case Kind::EndOfFrame: return "WaitForEndOfFrame";
        case Kind::Until: return "WaitUntil";
        case Kind::While: return "WaitWhile";
    }
    return "Wait";
}

struct ScriptCoroutine::State {
    script::detail::RefPtr thread;  // keeps the Lua thread alive
    lua_State* co = nullptr;
    // Used only as the key into Running() and never dereferenced, so it still works for the lookup
    // after the component is gone.
    const engine::Component* owner = nullptr;
    engine::TaskId id = 0;
    // Lets Start tell a task that was refused from one whose body has already run.
    bool started = false;
    bool finished = false;
    bool conditionFailed = false;
};

namespace {

// Script coroutines by owner, for StopAll and Count.
std::unordered_multimap<const engine::Component*, std::weak_ptr<ScriptCoroutine::State>>& Running() {
    static std::unordered_multimap<const engine::Component*, std::weak_ptr<ScriptCoroutine::State>> running;
    return running;
}

// Drops s and every entry of its owner whose coroutine is gone.
void Forget(const ScriptCoroutine::State* s) {
    auto [it, end] = Running().equal_range(s->owner);
    while (it != end) {
        auto locked = it->second.lock();
        // erase returns the next entry and leaves end valid, so the walk continues while entries
        // are removed.
        if (!locked || locked.get() == s || locked->finished) it = Running().erase(it);
        else ++it;
    }
}

// Logs the error on top of co with the coroutine's traceback.
void LogCoroutineError(script::LuaRuntime& rt, lua_State* co, const std::string& message) {
    // The traceback is built on the main state's stack from co's call frames, which Lua leaves in
    // place after an error or a yield.
    lua_State* L = rt.State();
    luaL_traceback(L, co, message.c_str(), 0);
    rt.LogErrorAtTop("coroutine");
}

struct Wait {
    enum class Kind { NextFrame, Seconds, RealSeconds, FixedUpdate, EndOfFrame, Condition, Operation, Invalid };
    Kind kind = Kind::Invalid;
    float seconds = 0;
    script::ScriptFunction condition;
    bool until = true;  // WaitUntil: resume when true; WaitWhile: when false
    engine::AsyncOperationPtr operation;
    std::string problem;
};

// What the coroutine's first yielded value asks for.
Wait ReadYield(lua_State* co) {
    Wait w;
    // A bare coroutine.yield() leaves the stack empty and counts as yielding nil.
    if (lua_gettop(co) == 0 || lua_isnil(co, 1)) {
        w.kind = Wait::Kind::NextFrame;
        return w;
    }
    engine::Object* o = nullptr;
    if (script::detail::ObjectBox* box = script::detail::ToObjectBox(co, 1)) o = box->ref.Get();
    if (auto* wait = dynamic_cast<ScriptWait*>(o)) {
        switch (wait->kind()) {
            case ScriptWait::Kind::Seconds: w.kind = Wait::Kind::Seconds; break;
            case ScriptWait::Kind::RealSeconds: w.kind = Wait::Kind::RealSeconds; break;
            case ScriptWait::Kind::FixedUpdate: w.kind = Wait::Kind::FixedUpdate; break;
            case ScriptWait::Kind::EndOfFrame: w.kind = Wait::Kind::EndOfFrame; break;
            case ScriptWait::Kind::Until:
            case ScriptWait::Kind::While:
                w.kind = Wait::Kind::Condition;
                w.until = wait->kind() == ScriptWait::Kind::Until;
                // Copied because Drive clears the coroutine's stack before waiting, after which
                // the yielded object may be collected.
                w.condition = wait->condition;
                break;
        }
        w.seconds = wait->seconds;
        return w;
    }
    if (auto* op = dynamic_cast<ScriptAsyncOperation*>(o)) {
        w.kind = op->op ? Wait::Kind::Operation : Wait::Kind::NextFrame;
        w.operation = op->op;
        return w;
    }
    // o is null for plain Lua values, which are then named by their Lua type: yielding 5 reports
    // "a coroutine yielded number".
    w.problem = std::string("a coroutine yielded ") + (o ? o->TypeName() : luaL_typename(co, 1)) +
                "; yield nil, a wait (WaitForSeconds, WaitUntil, ...) or an AsyncOperation";
    return w;
}

// The predicate of a WaitUntil/WaitWhile: an error in the script function is logged and ends
// the coroutine (the wait is over, conditionFailed tells the task to stop).
std::function<bool()> MakeCondition(ScriptCoroutine::State* s, script::ScriptFunction fn, bool until) {
    // With until false, a predicate returning true gives true == false, so the wait goes on;
    // returning false ends it. The raw s stays valid because Drive's frame holds both the State
    // and the awaitable.
    return [s, fn = std::move(fn), until] {
        try {
            return script::detail::InvokeScript<bool>(fn) == until;
        } catch (const script::ScriptError& e) {
            engine::Log::Exception("coroutine condition: " + std::string(e.what()), e.Traceback());
        } catch (const std::exception& e) {
            engine::Log::Exception("coroutine condition: " + std::string(e.what()));
        }
        s->conditionFailed = true;
        return true;
    };
}

// s is taken by value, so the frame keeps the State alive even after scripts drop the handle.
engine::FrameTask Drive(std::shared_ptr<ScriptCoroutine::State> s, int nargs) {
    struct Guard {
        ScriptCoroutine::State* s;
        // Also runs when a suspended frame is destroyed, so a coroutine stopped in the middle of a
        // wait is marked finished without being resumed.
        ~Guard() {
            s->finished = true;
            Forget(s);
        }
    } guard{s.get()};
    s->started = true;
    for (;;) {
        // Looked up again on each pass: the runtime may have closed during the wait, and co would
        // then point to a freed thread.
        script::LuaRuntime* rt = script::LuaRuntime::FromId(s->thread->runtimeId);
        if (!rt) co_return;
        lua_State* co = s->co;
        int status = lua_resume(co, nullptr, nargs);
        // Only the first resume passes arguments; later ones make the script's yield return no
        // values.
        nargs = 0;
        if (status == LUA_OK) co_return;
        if (status != LUA_YIELD) {
            const char* msg = lua_tostring(co, -1);
            LogCoroutineError(*rt, co, msg ? msg : "error in coroutine");
            co_return;
        }
        Wait w = ReadYield(co);
        // Lua expects the old yield results to be gone before the next resume. w has its own
        // copies of what the wait needs.
        lua_settop(co, 0);
        switch (w.kind) {
            case Wait::Kind::NextFrame: co_await engine::NextFrame{}; break;
            case Wait::Kind::Seconds: co_await engine::WaitForSeconds{w.seconds}; break;
            case Wait::Kind::RealSeconds: co_await engine::WaitForSecondsRealtime{w.seconds}; break;
            case Wait::Kind::FixedUpdate: co_await engine::WaitForFixedUpdate{}; break;
            case Wait::Kind::EndOfFrame: co_await engine::WaitForEndOfFrame{}; break;
            case Wait::Kind::Operation: co_await w.operation; break;
            case Wait::Kind::Condition: {
                // A named awaitable: GCC 12 destroys captures of a temporary in co_await twice.
                engine::WaitUntil condition{MakeCondition(s.get(), std::move(w.condition), w.until)};
                co_await std::move(condition);
                if (s->conditionFailed) co_return;
                break;
            }
            case Wait::Kind::Invalid: LogCoroutineError(*rt, co, w.problem); co_return;
        }
    }
}

}  // namespace

std::unique_ptr<ScriptCoroutine> ScriptCoroutine::Start(engine::Component& owner, lua_State* L, int index, int nargs) {
    // Made absolute because the pushes below would shift what a negative index refers to.
    index = lua_absindex(L, index);
    // Checked before any C++ object with a destructor exists, since a Lua error may leave by
    // longjmp and skip destructors.
    luaL_checktype(L, index, LUA_TFUNCTION);
    script::LuaRuntime& rt = script::LuaRuntime::From(L);
    auto state = std::make_shared<State>();
    state->owner = &owner;
    state->co = lua_newthread(L);
    // luaL_ref pops the thread that lua_newthread pushed, so the stack is back to the function and
    // its arguments.
    state->thread = std::make_shared<script::detail::RefHandle>(rt.Id(), luaL_ref(L, LUA_REGISTRYINDEX));
    // The function and its arguments move to the new thread, in order.
    for (int i = 0; i <= nargs; ++i) lua_pushvalue(L, index + i);
    lua_xmove(L, state->co, nargs + 1);
    // Drops the originals. With index 3 and nargs 2, slots 3 to 5 are copied, the three copies
    // move to co, and the top becomes 2.
    lua_settop(L, index - 1);

    auto handle = std::make_unique<ScriptCoroutine>();
    handle->_owner.Reset(&owner);
    handle->_state = state;
    engine::TaskId id = owner.StartTask(Drive(state, nargs));
    // An id of 0 counts as a refusal only if the body never ran.
    if (id == 0 && !state->started)
        throw std::runtime_error("StartCoroutine: " + owner.GetName() +
                                 " is inactive or destroyed; coroutines run on active objects");
    state->id = id;
    // If fn ended during StartTask, the guard has already called Forget, and an entry added now
    // would be left behind.
    if (!state->finished) Running().emplace(&owner, state);
    return handle;
}

bool ScriptCoroutine::IsRunning() const { return _state && _state->started && !_state->finished && _owner.Get(); }

void ScriptCoroutine::Stop(const ScriptCoroutine* coroutine) {
    // IsRunning also checks that the owner still exists, so the Get() below is not null.
    if (!coroutine || !coroutine->IsRunning()) return;
    coroutine->_owner.Get()->StopTask(coroutine->_state->id);
}

void ScriptCoroutine::StopAll(const engine::Component& owner) {
    // Ids are collected first because ending a task runs its guard, which erases from Running()
    // and would invalidate the iterators of this walk.
    std::vector<engine::TaskId> ids;
    auto [begin, end] = Running().equal_range(&owner);
    for (auto it = begin; it != end; ++it)
        if (auto s = it->second.lock(); s && !s->finished) ids.push_back(s->id);
    auto& mutableOwner = const_cast<engine::Component&>(owner);
    for (engine::TaskId id : ids) mutableOwner.StopTask(id);
}

// Entries whose State is gone fail to lock and are skipped; removing them is left to Forget.
int ScriptCoroutine::Count(const engine::Component& owner) {
    int n = 0;
    auto [begin, end] = Running().equal_range(&owner);
    for (auto it = begin; it != end; ++it)
        if (auto s = it->second.lock(); s && !s->finished) ++n;
    return n;
}

}  // namespace host
