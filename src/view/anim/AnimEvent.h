#pragma once
// AnimEvent: plays a character's animations by name for the scripts and brings the character
// back to its idle animation when a one-shot animation ends.
//
// It sits next to the character's Animator, whose states are named like their clips: a clip is
// played by passing the hash of its name (Animator::StringToHash) as the state hash. On
// creation it indexes the controller's clips by that hash and gives every one-shot clip whose
// name lacks "die" an end event ("OnAnimTranslate", the clip's name as parameter, at the clip's
// end). The events are this animator's own (Animator::AddClipEvent), so characters sharing a
// controller never return each other to idle. An end event returns to idle only while the clip
// that ended is still the current state, and not while `isDead` or `isPause` is set.
//
// Names: Play falls back from "name" to "name_1" (one-handed) or "name_2" (two-handed), and on
// that path only clamps the speed to [0.1, 20]. A name found neither way logs
// "{0}未找到动画{1}" (object name, suffixed name). Without an animator every operation does
// nothing and the queries give false, 0 or -1.
//
// Ownership: a component; the animator and the clips are the character's. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class AnimationClip;
class Animator;
}  // namespace engine

namespace host {

class AnimEvent : public engine::Component {
public:
    // Shared by every character; scripts may rename them. The ids are the hashes of the
    // default names and are not recomputed when a name changes.
    static inline std::string IdleAnimName = "idle";
    static inline std::string Idle1AnimName = "idle_1";
    static inline std::string Idle2AnimName = "idle_2";
    static int IdleAnimID;
    static int Idle1AnimID;
    static int Idle2AnimID;
    // The text that marks an idle animation in currAnim.
    static inline const std::string defaultIdle = "idle";
    // How long before a clip's end its end event fires.
    static constexpr float FadeLength = 0.0f;
    // The end event's function name.
    static constexpr const char* kEndEvent = "OnAnimTranslate";

    AnimEvent();
    const char* TypeName() const override { return "AnimEvent"; }

    void Play(const std::string& name, float speed);
    // False without animator, while paused, or for an unknown id.
    bool PlayByID(int id, float speed);
    // The idle that fits the weapon: idle_2 (two-handed), idle_1, else idle.
    void PlayIdle();
    void SetTwoHandWeapon(bool enabled);
    // Dead characters do not return to idle by themselves; Play still works.
    void SetDead(bool dead) { _isDead = dead; }
    // Freezes the current animation (animator speed 0).
    void Stop();
    // currAnim contains `name` and is still the animator's current state.
    bool IsPlaying(const std::string& name) const;
    // Seconds; 0 when neither the name nor its suffixed variant is known, or without animator.
    float GetAnimationLength(const std::string& name) const;
    // Seconds; -1 for an unknown id.
    float GetAnimationLengthByID(int id) const;

    // The end event's receiver (the engine calls it; not for scripts).
    void OnAnimTranslate(const std::string& clipName);

    engine::Animator* GetAnimator() const;
    bool IsTwoHandWeapon() const { return _isTwoHandWeapon; }
    bool IsDead() const { return _isDead; }
    // The name of the animation last started ("" at first).
    const std::string& CurrAnim() const { return _currAnim; }
    bool HasClip(int id) const { return _clipInfos.count(id) != 0; }

    // While true, Play, PlayByID and PlayIdle (the return to idle too) do nothing.
    bool isPause = false;

protected:
    void Awake() override;

private:
    // The suffixed name Play and GetAnimationLength fall back to.
    std::string _Variant(const std::string& name) const;
    // Sets the speed, plays the state and evaluates at once with a step of 0.
    void _Start(int id, float speed);

    engine::ObjectRef<engine::Animator> _animator;
    std::unordered_map<int, std::shared_ptr<engine::AnimationClip>> _clipInfos;  // by name hash
    bool _isTwoHandWeapon = false;
    bool _isDead = false;
    std::string _currAnim;
};

}  // namespace host
