/*
 * Simulates playback by bookkeeping alone: a state, a position in the clip and a list of one-shot
 * end times, all measured on the listener's audio clock. Nothing ticks; _Sync adds the time since
 * the last sync whenever playback state is read or about to change, so a method must call it
 * before touching that state. The Play variants go through _CanPlay and then _Start, while
 * one-shots run beside the main clip and end by their own times. The loudness methods depend on
 * settings and positions, not on playback state.
 */
#include "engine/world/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/world/audio/AudioListener.h"

namespace engine {

namespace {
// More overlapping one-shots than any game plays; the oldest go first beyond it.
constexpr std::size_t kMaxOneShots = 64;
double Now() { return AudioListener::GetDspTime(); }
}  // namespace

AudioSource::AudioSource() {
    _curves[AudioSourceCurveType::CustomRolloff] = AnimationCurve::Linear(0, 1, 1, 0);
    _lastSync = Now();
}

// NaN is handled first because std::clamp would let it through: its comparisons with NaN are all
// false.
void AudioSource::SetVolume(float v) { _volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void AudioSource::SetPitch(float p) {
    _Sync();  // the time played so far keeps its old speed
    _pitch = std::isnan(p) ? 1.0f : std::clamp(p, -3.0f, 3.0f);
}

void AudioSource::SetSpatialBlend(float b) { _spatialBlend = std::isnan(b) ? 0.0f : std::clamp(b, 0.0f, 1.0f); }

void AudioSource::SetPriority(int p) { _priority = std::clamp(p, 0, 256); }

void AudioSource::SetMinDistance(float d) {
    _minDistance = std::isnan(d) ? 0.0f : std::max(0.0f, d);
    // Raising the minimum past the maximum drags the maximum along: 600 against a maximum of 500
    // gives 600.01. The linear roll-off divides by their difference.
    if (_maxDistance <= _minDistance) _maxDistance = _minDistance + 0.01f;
}

void AudioSource::SetMaxDistance(float d) {
    if (std::isnan(d)) return;
    _maxDistance = std::max(d, _minDistance + 0.01f);
}

AnimationCurve AudioSource::GetCustomCurve(AudioSourceCurveType type) const {
    auto it = _curves.find(type);
    return it == _curves.end() ? AnimationCurve() : it->second;
}

void AudioSource::SetCustomCurve(AudioSourceCurveType type, AnimationCurve curve) { _curves[type] = std::move(curve); }

double AudioSource::_ClipLength() const { return clip ? static_cast<double>(clip->Length()) : 0.0; }

// Const because the getters call it; the fields it advances are mutable. A second call at the same
// clock time changes nothing.
void AudioSource::_Sync() const {
    double now = Now();
    double from = _lastSync;
    if (now <= from) return;
    // Moved forward even when paused, so the paused time is never added to the position later.
    _lastSync = now;
    if (_state == State::Paused) return;
    if (_state == State::Playing) {
        // Only time after the scheduled start counts. Last sync 2, start 5, now 6 and pitch 2
        // advance the position by (6 - 5) * 2 = 2 seconds. A negative pitch also moves forward,
        // and pitch 0 stands still.
        double begin = std::max(from, _startAt);
        if (now > begin) _pos += (now - begin) * std::fabs(static_cast<double>(_pitch));
        double length = _ClipLength();
        if (now >= _startAt) {
            if (loop && length > 0) {
                // One sync may span several loops: position 7.5 in a 3-second clip becomes 1.5.
                _pos = std::fmod(_pos, length);
            } else if (!loop && (!clip || _pos >= length)) {
                _state = State::Stopped;
                _pos = 0;
            }
        }
    }
    // Runs for a stopped source too, since one-shots can outlast the main clip. A paused source
    // returned earlier, so its one-shots survive until UnPause has shifted their end times.
    std::erase_if(_oneShots, [now](const OneShot& s) { return s.endsAt <= now; });
}

bool AudioSource::_CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warningf("AudioSource.{}: cannot play a disabled audio source ('{}')", what, GetName());
    return false;
}

void AudioSource::_Start(double at) {
    _Sync();
    if (!clip) return;  // nothing to play; one-shots are unaffected
    _state = State::Playing;
    _startAt = at;
    // The position set while stopped is used for one play only, then cleared. It is clamped again
    // because the clip may have been replaced by a shorter one since SetTime.
    _pos = std::clamp(_pendingStart, 0.0, std::max(0.0, _ClipLength()));
    _pendingStart = 0;
    _lastSync = Now();
}

void AudioSource::Play() {
    if (_CanPlay("Play")) _Start(Now());
}

void AudioSource::PlayDelayed(float delaySeconds) {
    if (!_CanPlay("PlayDelayed")) return;
    // A negative, NaN or infinite delay means an immediate start.
    double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0;
    _Start(Now() + delay);
}

void AudioSource::PlayScheduled(double dspTime) {
    if (_CanPlay("PlayScheduled")) _Start(std::isfinite(dspTime) ? std::max(dspTime, Now()) : Now());
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Errorf("AudioSource.PlayOneShot was called with a null audio clip on '{}'", GetName());
        return;
    }
    if (!_CanPlay("PlayOneShot")) return;
    _Sync();
    double speed = std::fabs(static_cast<double>(_pitch));
    double now = Now();
    // A paused source holds the one-shot at its start; UnPause shifts it with everything else.
    double from = _state == State::Paused ? _pausedAt : now;
    // The end is fixed with the pitch of this moment, so later SetPitch calls do not move it. A
    // 3-second clip at pitch 2 started at 10 ends at 11.5. At pitch 0 it has no end of its own and
    // stays until Stop or the size limit removes it.
    double end = speed > 0 ? from + oneShot->Length() / speed : std::numeric_limits<double>::infinity();
    _oneShots.push_back({end, _volume * std::clamp(volumeScale, 0.0f, 1.0f)});
    if (_oneShots.size() > kMaxOneShots) _oneShots.erase(_oneShots.begin());
}

void AudioSource::Stop() {
    _Sync();
    _state = State::Stopped;
    _pos = 0;
    _oneShots.clear();
}

void AudioSource::Pause() {
    _Sync();
    // A source with nothing but one-shots can be paused as well; _wasPlaying records which case it
    // was, so that UnPause returns to the right state.
    if (_state == State::Paused || (_state != State::Playing && _oneShots.empty())) return;
    _wasPlaying = _state == State::Playing;
    _state = State::Paused;
    _pausedAt = Now();
}

void AudioSource::UnPause() {
    _Sync();
    if (_state != State::Paused) return;
    double now = Now();
    double pausedFor = now - _pausedAt;
    _state = _wasPlaying ? State::Playing : State::Stopped;
    // Keeps the remaining wait of a delayed start: due at 10, paused at 8 and resumed at 11, it
    // moves to 13, still 2 seconds ahead.
    _startAt += pausedFor;
    for (OneShot& s : _oneShots) s.endsAt += pausedFor;
    _lastSync = now;
}

bool AudioSource::IsPlaying() const {
    _Sync();
    // Also true while waiting for a scheduled start, because _Start sets Playing at once.
    return _state == State::Playing || (_state != State::Paused && !_oneShots.empty());
}

bool AudioSource::IsPaused() const {
    _Sync();
    return _state == State::Paused;
}

bool AudioSource::IsWaiting() const {
    _Sync();
    return _state == State::Playing && Now() < _startAt;
}

float AudioSource::GetTime() const {
    _Sync();
    // While stopped, reports where the next Play will begin.
    if (_state == State::Stopped) return static_cast<float>(_pendingStart);
    return static_cast<float>(_pos);
}

void AudioSource::SetTime(float seconds) {
    _Sync();
    double length = _ClipLength();
    double t = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, length) : 0.0;
    if (_state == State::Stopped) _pendingStart = t;
    else _pos = t;
}

int AudioSource::GetTimeSamples() const {
    return clip ? static_cast<int>(GetTime() * static_cast<float>(clip->Frequency())) : 0;
}

float AudioSource::GetAttenuation(float distance) const {
    float d = std::max(0.0f, distance);
    switch (rolloffMode) {
        case AudioRolloffMode::Logarithmic:
            // With a minimum of 2, a distance of 8 gives 0.25. A minimum of 0 gives silence
            // everywhere except at distance 0.
            return d <= _minDistance || d == 0 ? 1.0f : _minDistance / d;
        case AudioRolloffMode::Linear:
            // Minimum 1, maximum 5 and distance 2 give 1 - 1/4 = 0.75; the clamp holds 1 inside
            // the minimum and 0 beyond the maximum.
            return 1.0f - Mathf::Clamp01((d - _minDistance) / (_maxDistance - _minDistance));
        case AudioRolloffMode::Custom:
            return Mathf::Clamp01(GetCustomCurve(AudioSourceCurveType::CustomRolloff).Evaluate(d / _maxDistance));
    }
    return 1.0f;
}

float AudioSource::GetVolumeAt(Vector3 listenerPosition) const {
    if (mute) return 0;
    float d = Vector3::Distance(GetTransform()->GetPosition(), listenerPosition);
    // An attenuation of 0.25 at blend 0.5 gives 0.625.
    float spatial = Mathf::Lerp(1.0f, GetAttenuation(d), _spatialBlend);
    return _volume * AudioListener::GetVolume() * spatial;
}

float AudioSource::GetEffectiveVolume() const {
    const AudioListener* l = AudioListener::GetActive();
    return GetVolumeAt(l ? l->GetTransform()->GetPosition() : GetTransform()->GetPosition());
}

void AudioSource::OnEnable() {
    _lastSync = Now();
    // Calls _Start directly, so enabling without a clip or with playOnAwake off stays silent and
    // logs nothing.
    if (playOnAwake && clip) _Start(Now());
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
