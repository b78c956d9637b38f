#pragma once
// Animator: plays the clips of an AnimatorController as states named after the clips. There
// are no transitions or blends: Play switches at once, and the current state is the last one
// played (on enable, the controller's first clip). A one-shot state ends at its clip's length
// and stays current; a looping one wraps.
//
// Time: each frame the current state advances by the frame's deltaTime x speed (speed 0
// freezes it; negative plays backwards). A state entered during a frame starts advancing in
// the next frame, whatever the order of components, so the timing is deterministic.
// Update(dt) evaluates at once (Update(0) samples the state where it stands, after a Play at
// a normalized time).
//
// Events: when playback crosses an event's time (t in (previous, new]; the first evaluation
// of a state includes its start time; a clip's end counts), the animator sends the event's
// function name as a message to its object's components (GameObject::SendMessage) with the
// event's string parameter; FiringEvent() gives the whole event during that call. Events come
// from the clip (shared by every animator that plays it) and from AddClipEvent (this animator
// only). A handler that plays another state or destroys the object ends the rest of that
// evaluation's events. A function no component handles is logged once per animator.
//
// State-name hash (StringToHash): 32-bit FNV-1a over the name's UTF-8 bytes (offset basis
// 2166136261, prime 16777619), the unsigned result reinterpreted as a signed int; the same
// function as shader property ids, fixed across processes so scripts may store the ids.
//
// Parameters (ints, floats, bools, triggers) are stored and read back; without transitions
// they drive nothing. Only layer 0 exists. Ownership: a component; the controller is shared.
// Main thread only.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/asset/AnimatorController.h"
#include "engine/asset/Shader.h"
#include "engine/core/Component.h"
#include "engine/world/anim/AnimatorStateInfo.h"

namespace engine {

// The numbers are part of the script-visible contract.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool applyRootMotion = false;
    bool keepAnimatorStateOnDisable = false;

    Animator() = default;
    const char* TypeName() const override { return "Animator"; }

    static constexpr int StringToHash(std::string_view name) { return Shader::PropertyToID(name); }

    // Switches to a state by name or hash (short or full path) on layer 0 (-1 = layer 0). A
    // finite normalizedTime (0..1 of the clip, may be past 1) sets where it starts; kKeepTime
    // keeps the position when the state is already current and starts at 0 otherwise.
    // An unknown state or layer logs a warning and leaves the current state; returns false.
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    bool Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Evaluates now: advances by deltaTime x speed and fires the events crossed.
    void Update(float deltaTime);
    // Back to the controller's first clip at time 0.
    void Rebind();

    bool HasState(int layer, int stateHash) const;
    int GetLayerCount() const { return 1; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The current state's clip, or null.
    std::shared_ptr<AnimationClip> GetCurrentClip() const { return _clip; }
    // Seconds into the current state (not wrapped).
    double GetStateTime() const { return _time; }

    // Events only this animator fires, as if they were on the named clip.
    void AddClipEvent(std::string_view clipName, AnimationEvent e);
    void ClearClipEvents() { _localEvents.clear(); }
    // The event being delivered, during its message; null otherwise.
    const AnimationEvent* FiringEvent() const { return _firing; }

    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
    void SetInteger(int id, int v) { _params[id] = Param{static_cast<float>(v), v, v != 0}; }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetFloat(int id, float v) { _params[id] = Param{v, static_cast<int>(v), v != 0}; }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetBool(int id, bool v) { _params[id] = Param{v ? 1.0f : 0.0f, v ? 1 : 0, v}; }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetBool(name, true); }
    void ResetTrigger(std::string_view name) { SetBool(name, false); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    std::shared_ptr<AnimationClip> _FindClip(int hash) const;
    void _Enter(std::shared_ptr<AnimationClip> clip, double time);
    void _Advance(double delta);
    void _Fire(const AnimationEvent& e);

    std::shared_ptr<AnimationClip> _clip;
    int _stateHash = 0;
    double _time = 0;
    bool _startPending = false;   // the next evaluation includes the start time
    int _enteredFrame = -1;       // the frame the state was entered in
    std::uint64_t _serial = 0;    // bumped on every state change
    const AnimationEvent* _firing = nullptr;
    std::unordered_map<int, std::vector<AnimationEvent>> _localEvents;  // by clip-name hash
    std::unordered_map<int, Param> _params;
    std::unordered_set<std::string> _warnedNoReceiver;
};

}  // namespace engine
