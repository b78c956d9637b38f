/*
 * Films a model with a camera of its own and shows the result in a raw image. Awake joins camera,
 * texture and image; Start may load a model by name and pass it to SetGameObject, which other code
 * can also call directly. From then on the camera is outside the view's hierarchy, so enabling and
 * disabling work through the stored target's layer, and OnDestroy has to remove the camera itself.
 */
#include "view/ui3d/UIImage3D.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/ui/RawImage.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/RenderTexture.h"
#include "res/LayerUtil.h"
#include "res/ResMgr.h"

namespace host {

engine::Camera* UIImage3D::GetCamera() const { return _cam.Get(); }

engine::GameObject* UIImage3D::GetTarget() const { return _target.Get(); }

void UIImage3D::Awake() {
    _rt = engine::RenderTexture::Create(RenderTextureSize, RenderTextureSize, kDepthBits);
    engine::Transform* child = GetTransform()->Find(kCameraChild);
    engine::Camera* cam = child ? child->GetGameObject()->GetComponent<engine::Camera>() : nullptr;
    if (cam) {
        cam->targetTexture = _rt;
        _cam = cam;
    } else {
        engine::Log::Errorf("UIImage3D on '{}': no child \"{}\" with a camera; nothing is shown", GetGameObject()->name,
                            kCameraChild);
    }
    if (auto* image = GetGameObject()->GetComponent<engine::RawImage>())
        image->SetTexture(_rt);
    else
        engine::Log::Errorf("UIImage3D on '{}': no RawImage to display the view", GetGameObject()->name);
}

void UIImage3D::Start() {
    if (prefabsName.empty()) return;
    ResMgr::TemplatePtr prefab = ResMgr::Inst().LoadEffPrefab(prefabsName);
    if (!prefab) return;
    if (engine::GameObject* o = engine::Instantiate(*prefab))
        SetGameObject(o, engine::Vector3(showPosition.x, 0, showPosition.y), size);
}

void UIImage3D::SetGameObject(engine::GameObject* o, engine::Vector3 pos, float viewSize) {
    engine::Camera* cam = _cam.Get();
    // Checked before anything is changed, so a rejected call leaves the camera and the current
    // model as they were.
    if (!o || !cam) {
        engine::Log::Errorf("UIImage3D.SetGameObject on '{}': {}", GetGameObject()->name,
                            o ? "the view has no camera" : "no object to show");
        return;
    }
    // Keeps the public field in step with the position in use; the height, pos.y, is not recorded
    // there.
    showPosition = engine::Vector2(pos.x, pos.z);
    cam->orthographicSize = viewSize;
    engine::Transform* camTransform = cam->GetTransform();
    camTransform->SetPosition(pos);
    engine::Transform* model = o->GetTransform();
    model->SetParent(camTransform, false);
    // With the default values, an unrotated camera at (20000, 0, 20000) has the model at z = 20004
    // once its scale is one.
    model->SetLocalPosition(objectPosition);
    model->SetLocalRotation(engine::Quaternion::identity());
    model->SetLocalScale(engine::Vector3::one());
    LayerUtil::SetRenderersLayer(o, engine::Layers::NameToLayer(kShownLayer));
    // Out of the UI: camera and model stay parked while the image moves with its canvas.
    camTransform->SetParent(nullptr, true);
    // Leaving a scaled canvas with the world pose kept can leave that scale on the camera.
    // Resetting it matters for the model too, whose size and distance are relative to the camera.
    camTransform->SetLocalScale(engine::Vector3::one());
    _target = o;
}

// Without a live target this does nothing, which covers an enable or disable before a model has
// been shown.
void UIImage3D::_SetTargetLayer(const char* layerName) const {
    if (engine::GameObject* target = _target.Get())
        LayerUtil::SetRenderersLayer(target, engine::Layers::NameToLayer(layerName));
}

void UIImage3D::OnEnable() { _SetTargetLayer(kShownLayer); }

// The detached model does not share the view's active state, so its layer is switched instead.
void UIImage3D::OnDisable() { _SetTargetLayer(kHiddenLayer); }

void UIImage3D::OnDestroy() {
    engine::Camera* cam = _cam.Get();
    // The camera is held by handle and may have been destroyed before the view.
    if (!cam || !cam->GetGameObject() || !cam->GetGameObject()->IsAlive()) return;
    // Still under this view (nothing shown yet), the camera goes with the view's own hierarchy.
    if (cam->GetTransform()->IsChildOf(GetTransform())) return;
    engine::Destroy(cam->GetGameObject());
}

}  // namespace host
