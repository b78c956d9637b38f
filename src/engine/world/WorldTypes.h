#pragma once
// RegisterWorldTypes: registers every render, animation, audio and physics component with the
// TypeRegistry under its type name ("Camera", "ParticleSystem", "Animator", "AudioSource",
// "BoxCollider", ...) together with its serialized fields, so templates can carry them and
// scripts can reach the fields by name. Enum fields accept their value names in JSON
// ("shadowCastingMode": "TwoSided", "rolloffMode": "Custom", "clearFlags": "SolidColor").
// Also registers the world's asset type "rendertexture" (RenderTexture::Load), which cameras
// name as their "targetTexture".
// Idempotent; call once at start-up before loading templates. Main thread only.
namespace engine {

void RegisterWorldTypes();

}  // namespace engine
