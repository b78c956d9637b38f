/*
 * Colours a character by writing "_Color" and "_TintColor" into its renderers' property blocks.
 * Hit, SetColor and the fade methods set the state, and Update advances the flash and then the
 * fade from it. _currColor holds the tint, _currAlpha the fade's progress and _initAlpha the base
 * opacity that _ApplyAlpha multiplies in. Fades and SetAlpha go through _SwapToTransparent, which
 * records the shaders that _RestoreShaders later puts back.
 */
#include "view/effect/ChangeColor.h"

#include <cmath>

#include "engine/asset/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/world/render/Renderer.h"
#include "res/ResMgr.h"
#include "view/effect/PropertyBlocks.h"

namespace host {

using engine::Color;

namespace {
// Guards the public calls, which can still arrive after the object was destroyed, and the code
// that runs after a fade's callback.
bool Gone(const engine::Component& c) { return !c.GetGameObject() || !c.GetGameObject()->IsAlive(); }
}  // namespace

void ChangeColor::Awake() {
    for (engine::Renderer* r : GetGameObject()->GetComponentsInChildren<engine::Renderer>(true))
        _renders.emplace_back(r);
    _skinnedMeshRenderers = _renders;
}

// Writes the base colour and leaves the tint and the current alpha in their fields untouched.
void ChangeColor::OnEnable() { _WriteColor(ResMgr::_Color, _initColor); }

void ChangeColor::_WriteColor(int propertyId, Color c) {
    WriteBlocks(_renders, _propertyBlock, [&](engine::MaterialPropertyBlock& b) { b.SetColor(propertyId, c); });
}

// With a base opacity of 0.5, a fade at 0.4 is written as 0.2. Both properties are needed, because
// materials with "_TintColor" keep their own shader.
void ChangeColor::_ApplyAlpha(float a) {
    const Color c(_currColor.r, _currColor.g, _currColor.b, _initAlpha * a);
    _WriteColor(ResMgr::_Color, c);
    _WriteColor(ResMgr::_TintColor, c);
}

void ChangeColor::Hit() {
    if (Gone(*this)) return;
    _WriteColor(ResMgr::_Color, Color(_currColor.r * 2, _currColor.g, _currColor.b * 0.8f, _currColor.a));
    _enableHitColor = true;
    _hitColorTime = 0;
}

void ChangeColor::Update() {
    const float dt = engine::Time::deltaTime;
    if (_enableHitColor) {
        _hitColorTime += kHitSpeed * dt;
        // Halfway through, k is 1.5: red and green stand at 1.5 times the tint and blue at 1.2
        // times.
        const float k = engine::Mathf::Lerp(2, 1, _hitColorTime);
        if (k <= 1) {
            _enableHitColor = false;
            _WriteColor(ResMgr::_Color, Color(_currColor.r, _currColor.g, _currColor.b, _currAlpha));
        } else {
            _WriteColor(ResMgr::_Color, Color(k * _currColor.r, k * _currColor.g, k * 0.8f * _currColor.b, _currAlpha));
        }
    }
    // Runs after the flash, so when both are active the fade's write to "_Color" is the one that
    // remains.
    _StepFade(dt);
}

void ChangeColor::_StepFade(float dt) {
    if (!_isFadeout && !_isFadein) return;
    const bool out = _isFadeout;
    _currAlpha += out ? -_fadeoutSpeed * dt : _fadeoutSpeed * dt;
    // At speed 0.6 and frames of 0.5 seconds, a fade out goes 1, 0.7, 0.4, 0.1; the next step
    // would be -0.2, so it is set to 0 and ends.
    if (out ? _currAlpha > 0 : _currAlpha < 1) {
        _ApplyAlpha(_currAlpha);
        return;
    }
    _currAlpha = out ? 0.0f : 1.0f;
    (out ? _isFadeout : _isFadein) = false;
    if (!_callback) {
        _ApplyAlpha(_currAlpha);
        return;
    }
    // Out of the slot first: a callback that starts the next fade sets that fade's callback.
    Callback done = std::move(_callback);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    _callback = nullptr;
    done();
    if (!Gone(*this)) _ApplyAlpha(_currAlpha);  // whatever alpha the callback left
}

void ChangeColor::SetColor(Color c) {
    if (Gone(*this)) return;
    // The alpha of `c` is ignored; the fade state decides it.
    _currColor = Color(c.r, c.g, c.b, _currAlpha);
    _WriteColor(ResMgr::_Color, _currColor);
}

void ChangeColor::Fadeout(float speed, Callback func) { _StartFade(_isFadeout, speed, std::move(func)); }

void ChangeColor::Fadein(float speed, Callback func) { _StartFade(_isFadein, speed, std::move(func)); }

void ChangeColor::_StartFade(bool& flag, float speed, Callback func) {
    if (Gone(*this)) return;
    flag = true;  // from the current alpha; the other fade's flag stays as it is
    _fadeoutSpeed = speed;
    // Both fades share one speed and one callback slot, so a new fade drops a waiting callback
    // without calling it.
    _callback = std::move(func);
    _SwapToTransparent();
}

void ChangeColor::_SwapToTransparent() {
    _renders = _skinnedMeshRenderers;
    const std::shared_ptr<engine::Shader>& transparent = ResMgr::TransparentShader;
    if (!transparent && !_warnedNoShader) {
        _warnedNoShader = true;
        engine::Log::Warningf("ChangeColor on '{}': no transparent shader is loaded; materials keep their shaders",
                              GetGameObject()->name);
    }
    for (const auto& ref : _renders) {
        engine::Renderer* r = ref.Get();
        if (!r) continue;
        for (const auto& m : r->GetMaterials()) {
            if (!m) continue;
            // Must come before SetShader, and try_emplace keeps the first entry: on a second fade
            // the material already has the transparent shader, which must not replace the recorded
            // one.
            _shaderBackups.try_emplace(m, m->GetShader());
            // Effect shaders ("_TintColor") blend already and take the alpha through it.
            if (transparent && !m->HasProperty(ResMgr::_TintColor)) m->SetShader(transparent);
        }
    }
}

void ChangeColor::_RestoreShaders() {
    _renders = _skinnedMeshRenderers;
    // The records stay in place after the restore, so a later swap finds them again.
    for (const auto& [material, shader] : _shaderBackups) material->SetShader(shader);
}

void ChangeColor::SetDefaultAlpha(float alpha) {
    // Nothing is written to the renderers here; the new opacity shows with the next enable or
    // alpha write.
    _initAlpha = alpha;
    _initColor = Color(1, 1, 1, alpha);
}

void ChangeColor::SetAlpha(float alpha) {
    if (Gone(*this) || std::fabs(_currAlpha - alpha) < kAlphaEpsilon) return;
    _currAlpha = alpha;
    _isFadeout = false;
    _isFadein = false;
    _SwapToTransparent();
    _ApplyAlpha(alpha);
}

void ChangeColor::RestoreAlpha() {
    if (Gone(*this) || std::fabs(_currAlpha - 1) < kAlphaEpsilon) return;
    _currAlpha = 1;
    _RestoreShaders();
    _WriteColor(ResMgr::_Color, Color(_currColor.r, _currColor.g, _currColor.b, _currAlpha * _initAlpha));
}

}  // namespace host
