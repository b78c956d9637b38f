/*
 * Exposes the engine's Animator to Lua, together with its culling mode enum and the state info a
 * query returns. Asking for the current state copies the engine's info into a small StateInfo
 * value, which scripts can read and test by name but not write to. The enum and the state info
 * class are registered ahead of the Animator class that uses them.
 */
#include "engine/world/anim/Animator.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

// The state info as scripts copy it: the name stays behind as its hash (IsName compares hashes,
// as the engine's own IsName does for full and short names).
struct StateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    float speedMultiplier = 1;
    bool loop = false;
};

// Values go to StateInfo's fields by position, so the order here must follow the struct. Swapping
// the two hashes or two of the floats would still compile and hand scripts the wrong numbers; a
// field added at the end without a value here would keep its default.
StateInfo ToInfo(const engine::AnimatorStateInfo& s) {
    return {s.shortNameHash, s.fullPathHash, s.normalizedTime, s.length, s.speed, s.speedMultiplier, s.loop};
}

}  // namespace
}  // namespace host::bind

namespace script {
// host::bind is closed and reopened around this line so that it stands in namespace script, after
// StateInfo is complete and before the builder below uses it.
GH_SCRIPT_VALUE_TYPE(host::bind::StateInfo);
}

namespace host::bind {

void Animator(lua_State* L) {
    using A = engine::Animator;
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "AnimatorCullingMode", {{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}});
    script::ClassBuilder<StateInfo>(L, "AnimatorStateInfo")
        .ReadOnly("shortNameHash", &StateInfo::shortNameHash)
        .ReadOnly("fullPathHash", &StateInfo::fullPathHash)
        .ReadOnly("normalizedTime", &StateInfo::normalizedTime)
        .ReadOnly("length", &StateInfo::length)
        .ReadOnly("speed", &StateInfo::speed)
        .ReadOnly("speedMultiplier", &StateInfo::speedMultiplier)
        .ReadOnly("loop", &StateInfo::loop)
        .Method("IsName", [](const StateInfo& s, const std::string& n) {
            // One hash serves both comparisons, so either form of the name matches, as would a
            // different name with the same hash.
            int h = A::StringToHash(n);
            return h == s.shortNameHash || h == s.fullPathHash;
        });
    // Play and the integer, float and bool parameters accept a string or an integer as their key;
    // the triggers take a string. The shorter Play forms leave layer and time to the engine.
    script::ClassBuilder<A, engine::Component>(L, "Animator")
        .Property("speed", &A::speed, &A::speed)
        .Property("applyRootMotion", &A::applyRootMotion, &A::applyRootMotion)
        .Property("keepAnimatorStateOnDisable", &A::keepAnimatorStateOnDisable, &A::keepAnimatorStateOnDisable)
        .Property("cullingMode", [](const A& a) { return static_cast<int>(a.cullingMode); }, [](A& a, int m) {
            // Checked before the cast, against the three values registered above: 2 is stored,
            // while 3 or -1 throws and leaves the old mode in place. A mode added to the enum
            // needs this bound raised too.
            if (m < 0 || m > 2) throw std::invalid_argument("not an AnimatorCullingMode value");
            a.cullingMode = static_cast<engine::AnimatorCullingMode>(m);
        })
        // Evaluates now by that many seconds (0: the pose where the state stands).
        .Method("Update", [](A& a, float dt) { a.Update(dt); })
        .Method("HasState", &A::HasState)
        .Method("Play", [](A& a, const std::string& s) { return a.Play(s); },
                [](A& a, const std::string& s, int layer) { return a.Play(s, layer); },
                [](A& a, const std::string& s, int layer, float t) { return a.Play(s, layer, t); },
                [](A& a, int hash) { return a.Play(hash); },
                [](A& a, int hash, int layer) { return a.Play(hash, layer); },
                [](A& a, int hash, int layer, float t) { return a.Play(hash, layer, t); })
        .Method("GetCurrentAnimatorStateInfo", [](const A& a, std::optional<int> layer) {
            // Without an argument this reads layer 0. The result is a snapshot: its normalizedTime
            // stays put while the animator runs on, so a script has to ask again.
            return ToInfo(a.GetCurrentAnimatorStateInfo(layer.value_or(0)));
        })
        .Method("SetInteger", [](A& a, const std::string& n, int v) { a.SetInteger(n, v); },
                [](A& a, int id, int v) { a.SetInteger(id, v); })
        .Method("GetInteger", [](const A& a, const std::string& n) { return a.GetInteger(n); },
                [](const A& a, int id) { return a.GetInteger(id); })
        .Method("SetFloat", [](A& a, const std::string& n, float v) { a.SetFloat(n, v); },
                [](A& a, int id, float v) { a.SetFloat(id, v); })
        .Method("GetFloat", [](const A& a, const std::string& n) { return a.GetFloat(n); },
                [](const A& a, int id) { return a.GetFloat(id); })
        .Method("SetBool", [](A& a, const std::string& n, bool v) { a.SetBool(n, v); },
                [](A& a, int id, bool v) { a.SetBool(id, v); })
        .Method("GetBool", [](const A& a, const std::string& n) { return a.GetBool(n); },
                [](const A& a, int id) { return a.GetBool(id); })
        .Method("SetTrigger", [](A& a, const std::string& n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](A& a, const std::string& n) { a.ResetTrigger(n); })
        .Method("Rebind", &A::Rebind)
        .Static("StringToHash", [](const std::string& n) { return A::StringToHash(n); });
    Addable<engine::Animator>();
}

}  // namespace host::bind
