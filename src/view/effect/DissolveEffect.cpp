/*
 * Dissolves a character in or out by moving a height value that the dissolve shader reads. Awake
 * records the materials' shaders; Fadein and Fadeout, called directly or by message, switch to the
 * dissolve shader and set speed and direction. Update then moves the height each frame and writes
 * it through the property blocks. A finished fade in puts the recorded shaders back, while a fade
 * out stays in its mode at the floor height.
 */
#include "view/effect/DissolveEffect.h"

#include <algorithm>
#include <variant>

#include "engine/asset/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/world/render/SkinnedMeshRenderer.h"
#include "res/ResMgr.h"
#include "view/effect/PropertyBlocks.h"

namespace host {

namespace {
// The speed a message by name carries (a number of either kind; nothing gives 1).
float SpeedOf(const engine::MessageArg& arg) {
    // get_if matches the exact type held, so a whole number sent as int needs its own test.
    if (const float* f = std::get_if<float>(&arg)) return *f;
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    return 1;
}
}  // namespace

DissolveEffect::DissolveEffect() {
    RegisterMessage("Fadein", [this](const engine::MessageArg& arg) { Fadein(SpeedOf(arg)); });
    RegisterMessage("Fadeout", [this](const engine::MessageArg& arg) { Fadeout(SpeedOf(arg)); });
}

void DissolveEffect::Awake() {
    using engine::SkinnedMeshRenderer;
    // Inactive children are left out. The shaders are recorded here, before a fade can replace
    // them, and a material shared by several renderers is recorded once.
    for (SkinnedMeshRenderer* r : GetGameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(false)) {
        _renderers.emplace_back(r);
        for (const auto& m : r->GetMaterials())
            if (m) _backupsShaders.try_emplace(m, m->GetShader());
    }
}

void DissolveEffect::_SwitchToDissolve() {
    // In any other mode the dissolve shader is already on. This covers a Fadein after a Fadeout,
    // since a fade out does not return to kIdle.
    if (_fadeMode != kIdle) return;
    const std::shared_ptr<engine::Shader>& dissolve = ResMgr::DissolveShader;
    for (const auto& ref : _renderers) {
        engine::SkinnedMeshRenderer* r = ref.Get();
        if (!r) continue;
        r->receiveShadows = false;
        r->shadowCastingMode = engine::ShadowCastingMode::On;
        // Without the shader (logged when the resources started) the materials stay as they are.
        if (!dissolve) continue;
        for (const auto& m : r->GetMaterials())
            if (m) m->SetShader(dissolve);
    }
    std::shared_ptr<engine::Texture2D> noise = ResMgr::Inst().LoadShaderTexture(kNoiseTexture);
    WriteBlocks(_renderers, _propertyBlock, [&](engine::MaterialPropertyBlock& b) {
        b.SetTexture("_DissTexture", noise);
        b.SetFloat("_Height", _dissolveHeight);
        b.SetColor("_DissolveColor", kDissolveColor);
    });
}

void DissolveEffect::Fadein(float speed) {
    // The switch has to come before the mode is set, because it does its work only while the mode
    // is still kIdle.
    _SwitchToDissolve();
    _speed = speed;
    _fadeMode = kIn;
}

void DissolveEffect::Fadeout(float speed) {
    _SwitchToDissolve();
    _speed = speed;
    _fadeMode = kOut;
}

// Sets fields only; the height reaches the renderers with the next switch or Update write.
void DissolveEffect::Init(float initHeight, float currHeight) {
    _dissolveHeight = currHeight;
    _initDissolveHeight = initHeight;
}

void DissolveEffect::_WriteHeight() {
    WriteBlocks(_renderers, _propertyBlock,
                [&](engine::MaterialPropertyBlock& b) { b.SetFloat("_Height", _dissolveHeight); });
}

void DissolveEffect::Update() {
    const float step = _speed * engine::Time::deltaTime;
    if (_fadeMode == kOut) {
        _dissolveHeight = std::max(kFloorHeight, _dissolveHeight - step);
        _WriteHeight();
    } else if (_fadeMode == kIn) {
        _dissolveHeight += step;
        // The height has to pass kFullHeight, not just reach it. The last value is not written, as
        // the recorded shaders take over in the same step.
        if (_dissolveHeight > kFullHeight) {
            _fadeMode = kIdle;
            _dissolveHeight = kFullHeight;
            for (const auto& [material, shader] : _backupsShaders) material->SetShader(shader);
        } else {
            _WriteHeight();
        }
    }
}

}  // namespace host
