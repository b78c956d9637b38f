#include "engine/world/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr std::string_view kLayerPrefix = "Base Layer.";
// A huge time step over a short looping clip would otherwise fire events without end.
constexpr std::size_t kMaxEventsPerEvaluation = 256;
constexpr double kMaxCycles = 64;

int FullPathHash(const std::string& clipName) {
    std::string path(kLayerPrefix);
    path += clipName;
    return Animator::StringToHash(path);
}

struct Occurrence {
    double at;          // state time it fires at
    std::size_t order;  // clip events first, then this animator's, each in time order
    const AnimationEvent* event;
};

// Every firing of the events in `events` whose state time lies in the crossed interval.
void Collect(const std::vector<AnimationEvent>& events, std::size_t orderBase, double lo, double hi, bool loLoose,
             bool hiLoose, double length, bool looping, std::vector<Occurrence>& out) {
    auto inside = [&](double t) { return (loLoose ? t >= lo : t > lo) && (hiLoose ? t <= hi : t < hi); };
    for (std::size_t i = 0; i < events.size(); ++i) {
        double e = std::clamp(static_cast<double>(events[i].time), 0.0, length);
        if (!looping) {
            if (inside(e)) out.push_back({e, orderBase + i, &events[i]});
            continue;
        }
        double kFirst = std::floor((lo - e) / length), kLast = std::ceil((hi - e) / length);
        for (double k = kFirst; k <= kLast && out.size() <= kMaxEventsPerEvaluation; ++k) {
            double t = e + k * length;
            // An event at the clip's end first fires at the end of the first cycle, not at the
            // state's start (negative state time only comes from playing backwards).
            if (k < 0 && lo >= 0) continue;
            if (inside(t)) out.push_back({t, orderBase + i, &events[i]});
        }
    }
}

}  // namespace

std::shared_ptr<AnimationClip> Animator::_FindClip(int hash) const {
    if (!controller) return nullptr;
    for (const auto& clip : controller->animationClips)
        if (clip && (StringToHash(clip->name) == hash || FullPathHash(clip->name) == hash)) return clip;
    return nullptr;
}

bool Animator::HasState(int layer, int stateHash) const {
    return (layer == 0 || layer == -1) && _FindClip(stateHash) != nullptr;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller || !_FindClip(StringToHash(stateName))) {
        Log::Warningf("Animator.Play: state '{}' could not be found on '{}'", stateName, GetName());
        return false;
    }
    return Play(StringToHash(stateName), layer, normalizedTime);
}

bool Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (layer != 0 && layer != -1) {
        Log::Warningf("Animator.Play: invalid layer index {} on '{}'", layer, GetName());
        return false;
    }
    std::shared_ptr<AnimationClip> clip = _FindClip(stateHash);
    if (!clip) {
        Log::Warningf("Animator.Play: state {} could not be found on '{}'", stateHash, GetName());
        return false;
    }
    double length = clip->length;
    if (std::isfinite(normalizedTime)) {
        _Enter(std::move(clip), normalizedTime * length);
    } else if (clip != _clip) {
        _Enter(std::move(clip), 0);
    }
    // Same state, time kept: nothing changes.
    return true;
}

void Animator::_Enter(std::shared_ptr<AnimationClip> clip, double time) {
    _clip = std::move(clip);
    _stateHash = _clip ? StringToHash(_clip->name) : 0;
    _time = _clip && !_clip->loop ? std::max(0.0, time) : time;
    _startPending = true;
    _enteredFrame = Time::frameCount;
    ++_serial;
}

void Animator::Rebind() {
    if (controller && !controller->animationClips.empty() && controller->animationClips.front())
        _Enter(controller->animationClips.front(), 0);
    else
        _Enter(nullptr, 0);
}

void Animator::OnEnable() {
    // A state played before activation (a sibling's Awake) is kept.
    if (!_clip) Rebind();
}

void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) _Enter(nullptr, 0);
}

void Animator::Update() {
    if (Time::frameCount == _enteredFrame) return;  // entered this frame: starts next frame
    Update(Time::deltaTime);
}

void Animator::Update(float deltaTime) {
    if (!_clip) return;
    _Advance(static_cast<double>(deltaTime) * static_cast<double>(speed));
}

void Animator::_Advance(double delta) {
    const double length = std::max(0.0f, _clip->length);
    const bool looping = _clip->loop && length > 0;
    double from = _time;
    double to = from + delta;
    if (!looping) to = std::max(0.0, to);  // a one-shot cannot run back past its start
    bool startLoose = _startPending;
    _startPending = false;
    _time = to;

    // The interval crossed, in state time; the start bound is included on a state's first
    // evaluation, the far bound always.
    double lo = std::min(from, to), hi = std::max(from, to);
    bool loLoose = delta >= 0 ? startLoose : true;
    bool hiLoose = delta >= 0 ? true : startLoose;
    if (delta == 0 && !startLoose) return;
    if (looping && hi - lo > kMaxCycles * length) {
        // Only the last cycles of a giant step fire; older ones would be stale anyway.
        if (delta >= 0) {
            lo = hi - kMaxCycles * length;
            loLoose = false;
        } else {
            hi = lo + kMaxCycles * length;
            hiLoose = false;
        }
    }

    std::vector<Occurrence> due;
    const std::shared_ptr<AnimationClip> clip = _clip;  // keeps the events alive while firing
    Collect(clip->Events(), 0, lo, hi, loLoose, hiLoose, length, looping, due);
    auto local = _localEvents.find(_stateHash);
    std::vector<AnimationEvent> localCopy;
    if (local != _localEvents.end()) {
        localCopy = local->second;  // handlers may add events while we fire
        Collect(localCopy, clip->Events().size(), lo, hi, loLoose, hiLoose, length, looping, due);
    }
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(), [delta](const Occurrence& a, const Occurrence& b) {
        if (a.at != b.at) return delta >= 0 ? a.at < b.at : a.at > b.at;
        return a.order < b.order;
    });
    if (due.size() > kMaxEventsPerEvaluation) {
        Log::Warningf("Animator on '{}': {} events in one evaluation, only the first {} fired", GetName(),
                      due.size(), kMaxEventsPerEvaluation);
        due.resize(kMaxEventsPerEvaluation);
    }
    // Handlers may add events to the clip: fire copies.
    std::vector<AnimationEvent> events;
    events.reserve(due.size());
    for (const Occurrence& o : due) events.push_back(*o.event);
    const std::uint64_t serial = _serial;
    for (const AnimationEvent& e : events) {
        _Fire(e);
        if (_serial != serial || !IsActiveAndEnabled()) break;
    }
}

void Animator::_Fire(const AnimationEvent& e) {
    GameObject* go = GetGameObject();
    if (!go || e.functionName.empty()) return;
    bool handled = false;
    for (Component* c : go->Components())
        if (c->HasMessage(e.functionName)) handled = true;
    if (!handled) {
        if (_warnedNoReceiver.insert(e.functionName).second)
            Log::Warningf("AnimationEvent '{}' on '{}' has no receiver", e.functionName, go->name);
        return;
    }
    _firing = &e;
    try {
        go->SendMessage(e.functionName, MessageArg(e.stringParameter), SendMessageOptions::DontRequireReceiver);
    } catch (const std::exception& ex) {
        Log::Exception(ex);
    }
    _firing = nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    info.speedMultiplier = speed;
    if (!_clip || (layer != 0 && layer != -1)) return info;
    info.name = _clip->name;
    info.shortNameHash = _stateHash;
    info.fullPathHash = FullPathHash(_clip->name);
    info.length = _clip->length;
    info.loop = _clip->loop;
    info.normalizedTime = _clip->length > 0 ? static_cast<float>(_time / _clip->length) : 1.0f;
    return info;
}

void Animator::AddClipEvent(std::string_view clipName, AnimationEvent e) {
    auto& list = _localEvents[StringToHash(clipName)];
    auto at = std::upper_bound(list.begin(), list.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    list.insert(at, std::move(e));
}

int Animator::GetInteger(int id) const {
    auto it = _params.find(id);
    return it == _params.end() ? 0 : it->second.i;
}

float Animator::GetFloat(int id) const {
    auto it = _params.find(id);
    return it == _params.end() ? 0.0f : it->second.f;
}

bool Animator::GetBool(int id) const {
    auto it = _params.find(id);
    return it != _params.end() && it->second.b;
}

}  // namespace engine
