#pragma once
// AudioSource: plays AudioClips in simulated time. Nothing is heard headless; the source keeps
// what a device's would report: playing from Play (or from the PlayDelayed call, the delay
// included) until the clip's length has been played at |pitch| speed, for ever when looping;
// paused sources stand still. Time is the listener's audio clock (AudioListener::GetDspTime):
// unscaled game time, so time scale does not slow sounds. The state is brought up to date
// from the clock whenever it is read or changed.
//
// PlayOneShot plays a clip over whatever plays, without touching `clip` or `time`; isPlaying
// stays true while a one-shot sounds. Stop ends everything. A disabled source or one on an
// inactive object does not play (warning); disabling stops it; enabling with playOnAwake
// plays `clip` from the start.
//
// Loudness (GetVolumeAt) is the volume, the listener's master volume and the distance
// roll-off blended by spatialBlend (0: 2-D, no roll-off; 1: fully 3-D):
//   Logarithmic  1 within minDistance, then minDistance / d
//   Linear       1 at minDistance down to 0 at maxDistance
//   Custom       the custom roll-off curve at d / maxDistance
//
// Ownership: a component; clips are shared. Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "engine/asset/AnimationCurve.h"
#include "engine/asset/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

// The numbers are part of the script-visible contract.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };
enum class AudioSourceCurveType { CustomRolloff = 0, SpatialBlend = 1, ReverbZoneMix = 2, Spread = 3 };

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1;
    float stereoPan = 0;

    AudioSource();
    const char* TypeName() const override { return "AudioSource"; }

    // Validated settings: volume and spatialBlend 0..1, pitch -3..3, priority 0..256,
    // minDistance >= 0, maxDistance above minDistance.
    float GetVolume() const { return _volume; }
    void SetVolume(float v);
    float GetPitch() const { return _pitch; }
    void SetPitch(float p);
    float GetSpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float b);
    int GetPriority() const { return _priority; }
    void SetPriority(int p);
    float GetMinDistance() const { return _minDistance; }
    void SetMinDistance(float d);
    float GetMaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float d);
    AnimationCurve GetCustomRolloffCurve() const { return GetCustomCurve(AudioSourceCurveType::CustomRolloff); }
    void SetCustomRolloffCurve(AnimationCurve c) { SetCustomCurve(AudioSourceCurveType::CustomRolloff, std::move(c)); }
    AnimationCurve GetCustomCurve(AudioSourceCurveType type) const;
    void SetCustomCurve(AudioSourceCurveType type, AnimationCurve curve);

    // Plays `clip` from the start (or from a time set while stopped).
    void Play();
    void PlayDelayed(float delaySeconds);
    // Starts at a moment of the audio clock.
    void PlayScheduled(double dspTime);
    // volumeScale multiplies the volume of this one play only.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    bool IsPaused() const;
    // Waiting for a PlayDelayed / PlayScheduled start.
    bool IsWaiting() const;
    // Seconds into the clip (0 while waiting); setting moves the playback position.
    float GetTime() const;
    void SetTime(float seconds);
    int GetTimeSamples() const;

    // Distance factor of the roll-off alone, 0..1.
    float GetAttenuation(float distance) const;
    // Loudness of `clip` heard at a point (see above); 0 when muted.
    float GetVolumeAt(Vector3 listenerPosition) const;
    // Loudness at the active listener (at the source itself when there is none).
    float GetEffectiveVolume() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    bool _CanPlay(const char* what) const;
    void _Start(double at);
    void _Sync() const;
    double _ClipLength() const;

    float _volume = 1;
    float _pitch = 1;
    float _spatialBlend = 0;
    int _priority = 128;
    float _minDistance = 1;
    float _maxDistance = 500;
    std::map<AudioSourceCurveType, AnimationCurve> _curves;

    mutable State _state = State::Stopped;
    mutable double _pos = 0;        // seconds into the clip at _lastSync
    mutable double _lastSync = 0;   // audio clock of the last sync
    mutable double _startAt = 0;    // audio clock the current play starts at
    double _pausedAt = 0;
    bool _wasPlaying = false;       // state under the pause
    double _pendingStart = 0;       // position set while stopped
    struct OneShot {
        double endsAt;
        float volume;
    };
    mutable std::vector<OneShot> _oneShots;
};

}  // namespace engine
