#pragma once
// DissolveEffect: burns a character away from the top down, or brings it back, with the shared
// height-driven dissolve shader (ResMgr::DissolveShader).
//
// Starting a dissolve (Fadeout or Fadein while idle) gives every material of the character's
// skinned mesh renderers the dissolve shader, turns receiving shadows off and casting on, and
// writes "_DissTexture" (the shader texture "noise"), "_Height" and "_DissolveColor" (2, 1.85,
// 0, 1) into each renderer's property block. Each frame then moves "_Height" by speed per
// second: out (mode 2) down to -1, where it stays dissolved; in (mode 1) up past 2, where the
// materials get the shaders recorded on creation back and the mode returns to idle (0).
// Fadein during a dissolve-out turns it around from the current height without a new swap.
//
// The renderers are the active skinned mesh renderers of the hierarchy, taken on creation
// together with their materials' shaders. Fadein and Fadeout (speed as the argument) can also
// be sent to the object by name (GameObject::SendMessage).
// Ownership: a component; renderers by handle, the materials by share. Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Color.h"
#include "engine/world/render/MaterialPropertyBlock.h"

namespace engine {
class Material;
class Shader;
class SkinnedMeshRenderer;
}  // namespace engine

namespace host {

class DissolveEffect : public engine::Component {
public:
    enum FadeMode { kIdle = 0, kIn = 1, kOut = 2 };
    static constexpr float kFullHeight = 2.0f;   // fully shown
    static constexpr float kFloorHeight = -1.0f; // fully dissolved
    static constexpr engine::Color kDissolveColor{2.0f, 1.85f, 0.0f, 1.0f};
    static constexpr const char* kNoiseTexture = "noise";

    DissolveEffect();
    const char* TypeName() const override { return "DissolveEffect"; }

    void Fadein(float speed);
    void Fadeout(float speed);
    void Init(float initHeight, float currHeight);

    int FadeModeValue() const { return _fadeMode; }
    float DissolveHeight() const { return _dissolveHeight; }
    float InitDissolveHeight() const { return _initDissolveHeight; }
    float Speed() const { return _speed; }
    const std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Shader>>& BackupShaders() const {
        return _backupsShaders;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void _SwitchToDissolve();
    void _WriteHeight();

    std::vector<engine::ObjectRef<engine::SkinnedMeshRenderer>> _renderers;
    engine::MaterialPropertyBlock _propertyBlock;
    int _fadeMode = kIdle;
    float _dissolveHeight = kFullHeight;
    float _initDissolveHeight = kFullHeight;
    std::map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Shader>> _backupsShaders;
    float _speed = 1;
};

}  // namespace host
