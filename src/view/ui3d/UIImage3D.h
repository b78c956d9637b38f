#pragma once
// UIImage3D: shows a 3D model inside a UI image. A private camera (the child named "Camera",
// orthographic by its template) renders the model into a render texture that the raw image on
// the same object displays.
//
// On creation: a RenderTextureSize x RenderTextureSize texture with a 16-bit depth buffer
// becomes the camera's target and the raw image's texture. Before the first frame, a non-empty
// `prefabsName` names an effect template (ResMgr::LoadEffPrefab) whose copy is shown at
// (showPosition.x, 0, showPosition.y) with `size`.
// SetGameObject parks the camera at the given world position with that orthographic size,
// makes the model a child of the camera at `objectPosition` (no rotation, scale 1), puts every
// renderer's object at or below it on the layer "SkillUI", and detaches the camera from the UI
// (a root object, world position kept, scale 1), so camera and model stay parked while the
// image moves with the UI. Disabling the view moves those objects to "Hide", enabling back to
// "SkillUI"; destroying it destroys the camera and with it the model.
// Several views on one screen need different parked positions, or their cameras see each
// other's models.
//
// A view without a raw image or without a "Camera" child logs an error naming its object and
// shows nothing. Ownership: a component; it owns the render texture, and the camera object
// once detached. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
}  // namespace engine

namespace host {

class UIImage3D : public engine::Component {
public:
    static constexpr int kDepthBits = 16;
    static constexpr const char* kCameraChild = "Camera";
    static constexpr const char* kShownLayer = "SkillUI";
    static constexpr const char* kHiddenLayer = "Hide";

    // Serialized (and script-visible). RenderTextureSize takes effect on creation only.
    int RenderTextureSize = 512;
    std::string prefabsName;
    engine::Vector2 showPosition{20000, 20000};  // world x and z of the parked camera
    float size = 2;                                // the camera's orthographic size
    engine::Vector3 objectPosition{0, 0, 4};       // the model, relative to the camera

    const char* TypeName() const override { return "UIImage3D"; }

    void SetGameObject(engine::GameObject* o, engine::Vector3 pos, float size);

    const std::shared_ptr<engine::RenderTexture>& GetRenderTexture() const { return _rt; }
    engine::Camera* GetCamera() const;
    // The model shown, or null.
    engine::GameObject* GetTarget() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void _SetTargetLayer(const char* layerName) const;

    std::shared_ptr<engine::RenderTexture> _rt;
    engine::ObjectRef<engine::Camera> _cam;
    engine::ObjectRef<engine::GameObject> _target;
};

}  // namespace host
