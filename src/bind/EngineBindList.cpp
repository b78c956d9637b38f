#include "bind/EngineBindList.h"

#include "bind/Bindings.h"
#include "script/lua/Vector3Binding.h"

namespace host {

script::Registration::BindList EngineBindList::GetBindList() {
    // Value types first (members of every later class use them), then Object and the classes
    // derived from it, each after its base.
    return {
        &bind::Vector2, &script::RegisterVector3, &bind::Quaternion, &bind::Color, &bind::Rect, &bind::Ray,
        &bind::Plane, &bind::Mathf, &bind::Random, &bind::Object, &bind::Component, &bind::Transform,
        &bind::RectTransform, &bind::GameObject, &bind::Scene, &bind::SceneManager, &bind::Texture,
        &bind::RenderTexture, &bind::Camera, &bind::MaterialPropertyBlock, &bind::Renderer, &bind::LineRenderer,
        &bind::Shader, &bind::Material, &bind::Texture2D, &bind::Sprite, &bind::TextAsset, &bind::AssetBundle,
        &bind::AudioClip, &bind::AudioSource, &bind::Animator, &bind::Physics,
        &bind::WWWForm, &bind::Time, &bind::Application, &bind::Screen, &bind::ScreenCapture, &bind::Input, &bind::PlayerPrefs,
        &bind::Debug, &bind::LayerMask,
    };
}

}  // namespace host
