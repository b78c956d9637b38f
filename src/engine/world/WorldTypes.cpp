/*
 * Describes the world components to the TypeRegistry as chains that pair a serialized name with a
 * member pointer or with a getter and setter. RegisterWorldTypes runs the three grouped helpers
 * once, after the engine's own types, and then adds the render texture loader. Enum fields also
 * take one of the name tables, whose numbers must agree with the C++ enums. The quoted names are
 * the keys that templates and scripts use, so renaming one breaks the data that refers to it.
 */
#include "engine/world/WorldTypes.h"

#include "engine/asset/AssetTypes.h"
#include "engine/template/TypeRegistry.h"
#include "engine/world/WorldFieldTraits.h"
#include "engine/world/anim/Animator.h"
#include "engine/world/audio/AudioListener.h"
#include "engine/world/audio/AudioSource.h"
#include "engine/world/physics/BoxCollider.h"
#include "engine/world/physics/PlaneCollider.h"
#include "engine/world/physics/PolygonCollider2D.h"
#include "engine/world/physics/SphereCollider.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/Light.h"
#include "engine/world/render/LineRenderer.h"
#include "engine/world/render/MeshRenderer.h"
#include "engine/world/render/ParticleSystem.h"
#include "engine/world/render/ParticleSystemRenderer.h"
#include "engine/world/render/RenderTexture.h"
#include "engine/world/render/SkinnedMeshRenderer.h"
#include "engine/world/render/TrailRenderer.h"

namespace engine {

namespace {

// Maps a JSON name to its stored number, so "TwoSided" gives 2. The tables are written by hand: a
// change to an enum has to be repeated in its table.
const EnumNames kShadowCastingModes{{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}};
// Two names share 2, so "Color" loads as the same flag as "SolidColor". Numbering starts at 1, and
// 0 has no name here.
const EnumNames kClearFlags{{"Skybox", 1}, {"SolidColor", 2}, {"Color", 2}, {"Depth", 3}, {"Nothing", 4}};
// Zero is Spot, so a stored 0 is a real light type and not a sign of an unset field.
const EnumNames kLightTypes{{"Spot", 0}, {"Directional", 1}, {"Point", 2}, {"Area", 3}};
const EnumNames kLightShadows{{"None", 0}, {"Hard", 1}, {"Soft", 2}};
// Must match AnimatorCullingMode in Animator.h, whose numbers scripts can see.
const EnumNames kCullingModes{{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}};
const EnumNames kRolloffModes{{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}};

void RegisterRender() {
    // Holds the fields common to the renderers below, which take them through Base<Renderer>()
    // instead of listing them again.
    TypeRegistry::Register<Renderer>("Renderer")
        .Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode, kShadowCastingModes)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("sortingLayerID", &Renderer::sortingLayerID)
        .Field("localBounds", &Renderer::localBounds);
    TypeRegistry::Register<MeshRenderer>("MeshRenderer").Base<Renderer>();
    TypeRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
    // Adds no fields of its own; the particle settings belong to the separate ParticleSystem
    // component, which is registered without Renderer as a base.
    TypeRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer").Base<Renderer>();
    TypeRegistry::Register<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
    // The width and colour names repeat those of LineRenderer, but the two registrations are
    // independent, so a field added to one does not appear in the other.
    TypeRegistry::Register<TrailRenderer>("TrailRenderer")
        .Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("autodestruct", &TrailRenderer::autodestruct);
    // targetTexture refers to an asset of the type registered at the end of RegisterWorldTypes.
    // rect is read as x, y, width, height, so its four numbers depend on their order.
    TypeRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags, kClearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("rect", &Camera::rect)
        .Field("mainCamera", &Camera::mainCamera);
    TypeRegistry::Register<Light>("Light")
        .Field("type", &Light::type, kLightTypes)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows, kLightShadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
    // Registered with Field throughout, so these values are bound to the members themselves, with
    // no setter in between to adjust them.
    TypeRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("maxParticles", &ParticleSystem::maxParticles);
}

void RegisterAnimationAndAudio() {
    // Only the set-up is registered; the current clip, its time and the parameters are run-time
    // state. The controller should be in place before the animator is enabled, because OnEnable
    // enters its first clip when no state is current.
    TypeRegistry::Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("cullingMode", &Animator::cullingMode, kCullingModes)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    // Property goes through the getter and setter, while Field names the member itself. Turning
    // one of these properties into a Field would bypass whatever its setter does with the value.
    TypeRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Property("volume", &AudioSource::GetVolume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::GetPitch, &AudioSource::SetPitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property("priority", &AudioSource::GetPriority, &AudioSource::SetPriority)
        .Property("spatialBlend", &AudioSource::GetSpatialBlend, &AudioSource::SetSpatialBlend)
        .Field("rolloffMode", &AudioSource::rolloffMode, kRolloffModes)
        .Property("minDistance", &AudioSource::GetMinDistance, &AudioSource::SetMinDistance)
        .Property("maxDistance", &AudioSource::GetMaxDistance, &AudioSource::SetMaxDistance)
        .Property("customRolloffCurve", &AudioSource::GetCustomRolloffCurve, &AudioSource::SetCustomRolloffCurve)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("stereoPan", &AudioSource::stereoPan);
    // Has no fields to carry, but the entry is still what makes the component known by its type
    // name.
    TypeRegistry::Register<AudioListener>("AudioListener");
}

void RegisterPhysics() {
    // The box, sphere and plane colliders take isTrigger from here through Base<Collider>().
    TypeRegistry::Register<Collider>("Collider").Field("isTrigger", &Collider::isTrigger);
    TypeRegistry::Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    TypeRegistry::Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    TypeRegistry::Register<PlaneCollider>("PlaneCollider").Base<Collider>().Field("size", &PlaneCollider::size);
    // Registered without Base<Collider>(), hence its own isTrigger entry; a field added to
    // Collider above does not reach this type.
    TypeRegistry::Register<PolygonCollider2D>("PolygonCollider2D")
        .Field("points", &PolygonCollider2D::points)
        .Field("offset", &PolygonCollider2D::offset)
        .Field("isTrigger", &PolygonCollider2D::isTrigger);
}

}  // namespace

void RegisterWorldTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made during registration returns at once instead of
    // registering the types twice.
    done = true;
    TypeRegistry::RegisterEngineTypes();
    RegisterRender();
    RegisterAnimationAndAudio();
    RegisterPhysics();
    // Hands over the loader function only; no texture is loaded at this point.
    AssetTypes::Register(RenderTexture::kAssetType, &RenderTexture::Load);
}

}  // namespace engine
