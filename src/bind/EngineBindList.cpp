#include "bind/EngineBindList.h"

#include "bind/Bindings.h"
#include "script/lua/Vector3Binding.h"

namespace host {

script::Registration::BindList EngineBindList::GetBindList() {
    // Value types first (members of every later class use them), then Object and the classes
    // derived from it, each after its base.
    return {
        // value types
        &bind::Vector2, &script::RegisterVector3, &bind::Vector4, &bind::Quaternion, &bind::Color, &bind::Color32,
        &bind::Rect, &bind::Ray, &bind::Plane, &bind::Bounds, &bind::Matrix4x4, &bind::Keyframe, &bind::Mathf,
        &bind::Random,
        // objects, scene objects and scenes
        &bind::Object, &bind::Component, &bind::Coroutine, &bind::Transform, &bind::RectTransform,
        &bind::GameObject, &bind::Scene, &bind::SceneManager,
        // cameras, renderers, materials, textures
        &bind::Texture, &bind::RenderTexture, &bind::Camera, &bind::Light, &bind::MaterialPropertyBlock,
        &bind::Renderer, &bind::LineRenderer, &bind::ParticleSystem, &bind::ParticleSystemRenderer, &bind::Shader,
        &bind::Material, &bind::ShaderVariantCollection, &bind::Texture2D, &bind::Sprite, &bind::TextAsset,
        &bind::Font,
        // bundles, audio, animation
        &bind::AssetBundle, &bind::AudioClip, &bind::AudioSource, &bind::AudioListener,
        &bind::AnimationCurve, &bind::AnimationCurveAsset, &bind::AnimationEvent, &bind::AnimationClip,
        &bind::AnimatorController, &bind::Animator,
        // physics
        &bind::Collider, &bind::BoxCollider, &bind::SphereCollider, &bind::PlaneCollider, &bind::PolygonCollider2D,
        &bind::Physics,
        // web requests and static services
        &bind::WWWForm, &bind::WebRequest, &bind::Time, &bind::Application, &bind::SystemInfo, &bind::Screen,
        &bind::ScreenCapture, &bind::Input, &bind::PlayerPrefs, &bind::Debug, &bind::LayerMask,
    };
}

}  // namespace host
