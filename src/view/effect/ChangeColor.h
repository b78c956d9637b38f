#pragma once
// ChangeColor: colours a character: a tint, a short flash when it is hit, and fades out and in.
//
// Every colour goes to the renderers through their material property blocks ("_Color", and for
// alpha also "_TintColor"), so characters sharing a material never colour each other. Fading
// and SetAlpha first give the renderers' own material instances the shared transparent shader
// (ResMgr::TransparentShader), except materials with a "_TintColor" property (effect shaders,
// which blend already); the shader each material had before its first swap is kept and comes
// back with RestoreAlpha.
//
// Per frame, the hit flash first: it eases from double red (and 0.8 blue) back to the tint in
// one sixth of a second and ends with exactly the tint at the current alpha. Then one fade:
// fading out (which wins when both are set) lowers currAlpha by fadeoutSpeed per second to 0,
// fading in raises it to 1. A finished fade calls its callback once; the callback is taken out
// of its slot before the call, so one that starts the next fade keeps that fade's callback.
//
// The renderers (all of the object's hierarchy, inactive ones included) are taken on creation.
// Ownership: a component; it holds the renderers by handle and the swapped materials by share.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Color.h"
#include "engine/world/render/MaterialPropertyBlock.h"

namespace engine {
class Material;
class Renderer;
class Shader;
}  // namespace engine

namespace host {

class ChangeColor : public engine::Component {
public:
    using Callback = std::function<void()>;
    // How fast the hit flash fades: its progress per second.
    static constexpr float kHitSpeed = 6.0f;
    // Two alphas closer than this count as equal.
    static constexpr float kAlphaEpsilon = 0.0001f;

    const char* TypeName() const override { return "ChangeColor"; }

    void Hit();
    // The tint, at the current alpha.
    void SetColor(engine::Color c);
    void Fadeout(float speed, Callback func);
    void Fadein(float speed, Callback func);
    // The base opacity multiplied into every alpha written, and the colour written on enable.
    void SetDefaultAlpha(float alpha);
    // Stops the fades and shows the character at that alpha (transparent shader).
    void SetAlpha(float alpha);
    // Back to alpha 1 and the materials' own shaders.
    void RestoreAlpha();

    // State, for the scripts' host API and tests.
    engine::Color CurrColor() const { return _currColor; }
    float CurrAlpha() const { return _currAlpha; }
    float InitAlpha() const { return _initAlpha; }
    bool IsFadingOut() const { return _isFadeout; }
    bool IsFadingIn() const { return _isFadein; }
    bool IsHitFlashing() const { return _enableHitColor; }
    // The shaders recorded before the first swap, by material.
    const std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Shader>>& ShaderBackups() const {
        return _shaderBackups;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void _WriteColor(int propertyId, engine::Color c);
    void _ApplyAlpha(float a);
    void _StartFade(bool& flag, float speed, Callback func);
    void _SwapToTransparent();
    void _RestoreShaders();
    // Advances the running fade by a frame of `delta` seconds.
    void _StepFade(float delta);

    std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Shader>> _shaderBackups;
    bool _enableHitColor = false;
    float _hitColorTime = 0;
    engine::Color _currColor = engine::Color::white();
    engine::Color _initColor = engine::Color::white();
    float _currAlpha = 1;
    float _initAlpha = 1;
    bool _isFadeout = false;
    bool _isFadein = false;
    float _fadeoutSpeed = 0.6f;
    Callback _callback;
    std::vector<engine::ObjectRef<engine::Renderer>> _renders;
    std::vector<engine::ObjectRef<engine::Renderer>> _skinnedMeshRenderers;
    engine::MaterialPropertyBlock _propertyBlock;
    bool _warnedNoShader = false;
};

}  // namespace host
