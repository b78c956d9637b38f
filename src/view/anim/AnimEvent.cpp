/*
 * Starts animation states by name hash and leads the character back to idle when a one-shot clip
 * ends. Awake indexes the controller's clips and attaches the end events; the play methods look
 * clips up in that index, note the name in _currAnim and start the state through _Start. When an
 * end event fires, the engine sends a message that the constructor has bound to OnAnimTranslate,
 * which calls PlayIdle if the clip is still current. Before Awake has run there is no animator,
 * and playing does nothing.
 */
#include "view/anim/AnimEvent.h"

#include <algorithm>
#include <variant>

#include "engine/asset/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/world/anim/Animator.h"

namespace host {

namespace {
using engine::Animator;
constexpr float kMinFallbackSpeed = 0.1f;
constexpr float kMaxFallbackSpeed = 20.0f;
}  // namespace

int AnimEvent::IdleAnimID = Animator::StringToHash("idle");
int AnimEvent::Idle1AnimID = Animator::StringToHash("idle_1");
int AnimEvent::Idle2AnimID = Animator::StringToHash("idle_2");

AnimEvent::AnimEvent() {
    // The argument is a variant; one that holds no string is passed on as an empty name.
    RegisterMessage(kEndEvent, [this](const engine::MessageArg& arg) {
        const std::string* clip = std::get_if<std::string>(&arg);
        OnAnimTranslate(clip ? *clip : std::string());
    });
}

engine::Animator* AnimEvent::GetAnimator() const { return _animator.Get(); }

void AnimEvent::Awake() {
    _isTwoHandWeapon = false;
    _isDead = false;
    Animator* a = GetGameObject()->GetComponent<Animator>();
    _animator = a;
    if (!a) return;
    // Off-screen characters keep their state machine (and so their end events) running.
    a->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    if (!a->controller) return;
    for (const auto& clip : a->controller->animationClips) {
        if (!clip) continue;
        _clipInfos[Animator::StringToHash(clip->name)] = clip;
        // Looping clips have no end to react to, and a death pose must stay. "die" is matched
        // anywhere in the name, so "die_2" is left out as well.
        if (clip->loop || clip->name.find("die") != std::string::npos) continue;
        a->AddClipEvent(clip->name, engine::AnimationEvent{clip->length - FadeLength, kEndEvent, clip->name});
    }
}

std::string AnimEvent::_Variant(const std::string& name) const { return name + (_isTwoHandWeapon ? "_2" : "_1"); }

// Callers must have checked the animator, as it is used here without a test. Setting the speed on
// each start also ends the freeze that Stop() leaves behind.
void AnimEvent::_Start(int id, float speed) {
    Animator* a = _animator.Get();
    a->speed = speed;
    a->Play(id);
    a->Update(0);  // the new pose shows in this frame
}

void AnimEvent::Play(const std::string& name, float speed) {
    Animator* a = _animator.Get();
    if (!a || isPause) return;
    std::string chosen = name;
    int id = Animator::StringToHash(name);
    if (!HasClip(id)) {
        // With a two-handed weapon and no clip "attack", Play("attack", 30) starts "attack_2" at
        // speed 20. Had "attack" existed, it would run at 30.
        chosen = _Variant(name);
        id = Animator::StringToHash(chosen);
        if (!HasClip(id)) {
            engine::Log::Errorf("{0}未找到动画{1}", a->GetGameObject()->name, chosen);
            return;
        }
        speed = std::clamp(speed, kMinFallbackSpeed, kMaxFallbackSpeed);
    }
    _currAnim = chosen;
    _Start(id, speed);
}

bool AnimEvent::PlayByID(int id, float speed) {
    if (!_animator.Get() || isPause) return false;
    auto it = _clipInfos.find(id);
    if (it == _clipInfos.end()) return false;
    _currAnim = it->second->name;
    _Start(id, speed);
    return true;
}

void AnimEvent::PlayIdle() {
    if (isPause || !_animator.Get()) return;
    int id = IdleAnimID;
    const std::string* name = &IdleAnimName;
    // A two-handed character without an idle_2 clip falls through to idle_1, and then to plain
    // idle, which is played without a HasClip test.
    if (_isTwoHandWeapon && HasClip(Idle2AnimID)) {
        id = Idle2AnimID;
        name = &Idle2AnimName;
    } else if (HasClip(Idle1AnimID)) {
        id = Idle1AnimID;
        name = &Idle1AnimName;
    }
    _Start(id, 1);
    _currAnim = *name;
}

void AnimEvent::SetTwoHandWeapon(bool enabled) {
    const bool changed = enabled != _isTwoHandWeapon;
    _isTwoHandWeapon = enabled;
    // Only an idle is swapped at once; an attack in progress plays on, and the next PlayIdle picks
    // the idle for the new weapon.
    if (changed && _currAnim.find(defaultIdle) != std::string::npos) PlayIdle();
}

void AnimEvent::Stop() {
    if (Animator* a = _animator.Get()) a->speed = 0;
}

bool AnimEvent::IsPlaying(const std::string& name) const {
    const Animator* a = _animator.Get();
    // A substring is enough, so asking for "attack" also finds "attack_2"; the state is then
    // compared with the full name.
    if (!a || _currAnim.find(name) == std::string::npos) return false;
    return a->GetCurrentAnimatorStateInfo(0).name == _currAnim;
}

float AnimEvent::GetAnimationLength(const std::string& name) const {
    if (!_animator.Get()) return 0;
    auto it = _clipInfos.find(Animator::StringToHash(name));
    if (it == _clipInfos.end()) it = _clipInfos.find(Animator::StringToHash(_Variant(name)));
    return it == _clipInfos.end() ? 0.0f : it->second->length;
}

float AnimEvent::GetAnimationLengthByID(int id) const {
    auto it = _clipInfos.find(id);
    return it == _clipInfos.end() ? -1.0f : it->second->length;
}

void AnimEvent::OnAnimTranslate(const std::string& clipName) {
    if (_isDead) return;
    const Animator* a = _animator.Get();
    // A clip that another animation already replaced does not force idle.
    if (a && a->GetCurrentAnimatorStateInfo(0).name == clipName) PlayIdle();
}

}  // namespace host
