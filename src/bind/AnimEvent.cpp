/*
 * Exposes the AnimEvent component to Lua: playback calls and the pause flag act on one instance,
 * while the idle animation names and IDs belong to the whole class.
 */
#include "view/anim/AnimEvent.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void AnimEvent(lua_State* L) {
    using A = host::AnimEvent;
    using S = const std::string&;
    // The StaticProperty pairs read and write static members of A, so a script that sets
    // IdleAnimName changes it for every AnimEvent, not for one object. Names and IDs are separate
    // values: assigning a name here does not touch the matching ID.
    script::ClassBuilder<A, engine::Component>(L, "AnimEvent")
        .Method("PlayIdle", &A::PlayIdle)
        .Method("SetTwoHandWeapon", &A::SetTwoHandWeapon)
        .Method("SetDead", &A::SetDead)
        .Method("Play", [](A& a, S name, float speed) { a.Play(name, speed); })
        .Method("PlayByID", &A::PlayByID)
        .Method("Stop", &A::Stop)
        .Method("IsPlaying", [](const A& a, S name) { return a.IsPlaying(name); })
        .Method("GetAnimationLength", [](const A& a, S name) { return a.GetAnimationLength(name); })
        .Method("GetAnimationLengthByID", &A::GetAnimationLengthByID)
        .Property("isPause", &A::isPause, &A::isPause)
        .StaticProperty("IdleAnimName", [] { return A::IdleAnimName; }, [](S n) { A::IdleAnimName = n; })
        .StaticProperty("Idle1AnimName", [] { return A::Idle1AnimName; }, [](S n) { A::Idle1AnimName = n; })
        .StaticProperty("Idle2AnimName", [] { return A::Idle2AnimName; }, [](S n) { A::Idle2AnimName = n; })
        .StaticProperty("IdleAnimID", [] { return A::IdleAnimID; }, [](int id) { A::IdleAnimID = id; })
        .StaticProperty("Idle1AnimID", [] { return A::Idle1AnimID; }, [](int id) { A::Idle1AnimID = id; })
        .StaticProperty("Idle2AnimID", [] { return A::Idle2AnimID; }, [](int id) { A::Idle2AnimID = id; });
    Addable<A>();
}

}  // namespace host::bind
