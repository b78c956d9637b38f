#pragma once
// RegisterResTypes: registers the resource layer's components with the engine's type registry
// (with their serialized fields), so templates and scenes can carry them and the build tool
// can check them: "AsyncLoadAsset", "PoolGameObject", "EffectSpeedControl" (speed),
// "EffectPool", "SoundPool", "UISound" (clip, loop, notStopOnLoad, delay, isTalk),
// "Talk" (clip), "ButtonSound", "WavName" (WName). Also makes sure the template loader and
// the world components these build on are registered. Idempotent; main thread only.
namespace host {

void RegisterResTypes();

}  // namespace host
