/*
 * Binds the wait objects and the coroutine handle for Lua. Two templates cover the waits that
 * carry data, a number of seconds or a condition function, and the waits without data are bound
 * directly.
 */
#include "script/ScriptCoroutine.h"

#include "script/ScriptWait.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

namespace {

// Each kind gives its own ScriptWaitOf type, so one template can register a separate Lua class for
// each timed wait.
template <ScriptWait::Kind K>
void BindSecondsWait(lua_State* L, const char* name) {
    using W = ScriptWaitOf<K>;
    script::ClassBuilder<W, engine::Object>(L, name)
        .Constructor([](float seconds) {
            auto w = std::make_unique<W>();
            w->seconds = seconds;
            return w;
        })
        .Params({"seconds"})
        .ReadOnly("seconds", [](const W& w) { return w.seconds; });
}

template <ScriptWait::Kind K>
void BindConditionWait(lua_State* L, const char* name) {
    using W = ScriptWaitOf<K>;
    // Because the builder's type depends on K, the call to Typed needs the template keyword;
    // without it the < would be parsed as less-than.
    script::ClassBuilder<W, engine::Object>(L, name)
        .Constructor([](script::ScriptFunction condition) {
            // Checking here makes a missing function fail where the script creates the wait, not
            // later when the condition is needed.
            if (!condition.IsValid()) throw std::invalid_argument("a condition wait needs a function");
            auto w = std::make_unique<W>();
            w->condition = std::move(condition);
            return w;
        })
        .template Typed<std::unique_ptr<W>(std::function<bool()>)>()
        .Params({"condition"});
}

}  // namespace

// The waits script coroutines yield (ScriptWait.h), and the handle StartCoroutine returns
// (Component binds StartCoroutine, StopCoroutine and StopAllCoroutines).
void Coroutine(lua_State* L) {
    using K = ScriptWait::Kind;
    BindSecondsWait<K::Seconds>(L, "WaitForSeconds");
    BindSecondsWait<K::RealSeconds>(L, "WaitForSecondsRealtime");
    script::ClassBuilder<ScriptWaitOf<K::FixedUpdate>, engine::Object>(L, "WaitForFixedUpdate").ConstructorOf<>();
    script::ClassBuilder<ScriptWaitOf<K::EndOfFrame>, engine::Object>(L, "WaitForEndOfFrame").ConstructorOf<>();
    BindConditionWait<K::Until>(L, "WaitUntil");
    BindConditionWait<K::While>(L, "WaitWhile");
    // No constructor is bound here, as the handle comes from StartCoroutine.
    script::ClassBuilder<ScriptCoroutine, engine::Object>(L, "Coroutine")
        .ReadOnly("isRunning", &ScriptCoroutine::IsRunning);
}

}  // namespace host::bind
