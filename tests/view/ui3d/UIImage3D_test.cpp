/*
 * Checks how a UI view shows a 3D model: its child camera renders into a texture that its raw
 * image displays. Adding the component creates the texture. SetGameObject then detaches the camera
 * from the UI, places it in the world and hangs the model under it. The model's renderers switch
 * layer with the view's visibility, and destroying the view must also remove the detached camera
 * and the model. MakeView and MakeModel fill the fixture's pointers that the tests read
 * afterwards, so a second MakeView call redirects image and cam.
 */
#include "view/ui3d/UIImage3D.h"

#include "../ViewTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RawImage.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/MeshRenderer.h"
#include "engine/world/render/RenderTexture.h"
#include "engine/world/render/SkinnedMeshRenderer.h"

namespace host {
namespace {

using engine::GameObject;
using engine::Vector3;

class UIImage3DTest : public viewtest::ViewTest {
protected:
    // A portrait on a scaled UI panel: a raw image, and the child "Camera".
    UIImage3D* MakeView(int textureSize = 256, const std::string& prefab = "") {
        GameObject* panel = GameObject::Create("Panel", true);
        // The half scale is there to be noticed: a camera that kept anything of the panel's scale
        // after leaving it would fail the check for a local scale of one.
        panel->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        GameObject* view = GameObject::CreateChild("Portrait", panel->GetTransform(), true);
        image = view->AddComponent<engine::RawImage>();
        cam = GameObject::CreateChild("Camera", view->GetTransform())->AddComponent<engine::Camera>();
        cam->orthographic = true;
        // The texture size and template name are set on the loose component because AddComponent
        // already builds the render texture. The raw image and the camera child must exist by then
        // too, or the view logs errors.
        auto v = std::make_unique<UIImage3D>();
        v->RenderTextureSize = textureSize;
        v->prefabsName = prefab;
        return static_cast<UIImage3D*>(view->AddComponent(std::move(v)));
    }
    // A model: a skinned body, a bare pivot and an inactive weapon with a renderer.
    GameObject* MakeModel() {
        GameObject* model = GameObject::Create("Hero");
        // Position, rotation and scale all start away from their neutral values, so the test can
        // tell that showing the model resets them.
        model->GetTransform()->SetPosition({1, 2, 3});
        model->GetTransform()->SetLocalEulerAngles({0, 90, 0});
        model->GetTransform()->SetLocalScale({2, 2, 2});
        body = GameObject::CreateChild("Body", model->GetTransform())->AddComponent<engine::SkinnedMeshRenderer>();
        pivot = GameObject::CreateChild("Pivot", model->GetTransform());
        GameObject* weaponObject = GameObject::CreateChild("Weapon", pivot->GetTransform());
        // The weapon is inactive and two levels deep, so a layer change that skipped inactive or
        // nested renderers would miss it.
        weaponObject->SetActive(false);
        weapon = weaponObject->AddComponent<engine::MeshRenderer>();
        return model;
    }
    int Layer(const engine::Component* c) const { return c->GetGameObject()->GetLayer(); }

    engine::RawImage* image = nullptr;
    engine::Camera* cam = nullptr;
    engine::Renderer* body = nullptr;
    engine::Renderer* weapon = nullptr;
    GameObject* pivot = nullptr;
};

TEST_F(UIImage3DTest, CreationWiresARenderTextureWithADepthBufferToCameraAndImage) {
    UIImage3D* view = MakeView(300);
    // Read before any frame has run: the texture is made while the component is being added, not
    // in its first update.
    const auto& rt = view->GetRenderTexture();
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->Width(), 300);
    EXPECT_EQ(rt->Height(), 300);
    EXPECT_EQ(rt->Depth(), 16);
    EXPECT_EQ(cam->targetTexture, rt);
    EXPECT_EQ(image->texture, rt);
    EXPECT_EQ(view->GetCamera(), cam);
    Frames(3);
    EXPECT_EQ(view->GetTarget(), nullptr);  // no template named: nothing shown
    EXPECT_TRUE(cam->GetTransform()->IsChildOf(view->GetTransform()));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(UIImage3DTest, ShowingAModelParksTheCameraOutOfTheUiWithTheModelInFront) {
    UIImage3D* view = MakeView();
    GameObject* model = MakeModel();
    view->objectPosition = {0, -1, 5};
    view->SetGameObject(model, {100, 5, 200}, 3);
    // The ground position keeps x and z of the given point: (100, 5, 200) becomes (100, 200). The
    // height 5 reaches the camera's position alone.
    EXPECT_EQ(view->showPosition, engine::Vector2(100, 200));
    EXPECT_EQ(view->size, 2);  // the field stays; the camera takes the size
    EXPECT_EQ(cam->orthographicSize, 3);
    engine::Transform* ct = cam->GetTransform();
    EXPECT_EQ(ct->GetParent(), nullptr);
    EXPECT_EQ(ct->GetPosition(), Vector3(100, 5, 200));
    EXPECT_EQ(ct->GetLocalScale(), Vector3::one());
    engine::Transform* mt = model->GetTransform();
    // The model becomes the camera's child, so objectPosition is an offset in camera space and
    // must be set before SetGameObject. Here (0, -1, 5) puts it one unit down and five in front.
    EXPECT_EQ(mt->GetParent(), ct);
    EXPECT_EQ(mt->GetLocalPosition(), Vector3(0, -1, 5));
    EXPECT_EQ(mt->GetLocalRotation(), engine::Quaternion::identity());
    EXPECT_EQ(mt->GetLocalScale(), Vector3::one());
    EXPECT_EQ(Layer(body), kSkillUiLayer);
    EXPECT_EQ(Layer(weapon), kSkillUiLayer);
    EXPECT_EQ(pivot->GetLayer(), 0);  // no renderer: its layer stays
    EXPECT_EQ(view->GetTarget(), model);

    // The image moves with the UI; the parked camera does not.
    view->GetTransform()->GetParent()->SetPosition({50, 50, 0});
    EXPECT_EQ(ct->GetPosition(), Vector3(100, 5, 200));
}

TEST_F(UIImage3DTest, HidingTheViewPutsTheModelOnHideAndShowingItBackOnSkillUi) {
    UIImage3D* view = MakeView();
    view->SetGameObject(MakeModel(), {0, 0, 0}, 2);
    // No frame runs between the switch and the checks, so the layers have to change as part of
    // SetActive itself. The inactive weapon must follow in both directions.
    view->GetGameObject()->SetActive(false);
    EXPECT_EQ(Layer(body), kHideLayer);
    EXPECT_EQ(Layer(weapon), kHideLayer);
    view->GetGameObject()->SetActive(true);
    EXPECT_EQ(Layer(body), kSkillUiLayer);
    EXPECT_EQ(Layer(weapon), kSkillUiLayer);
}

TEST_F(UIImage3DTest, DestroyingTheViewDestroysItsParkedCameraAndTheModel) {
    UIImage3D* view = MakeView();
    GameObject* model = MakeModel();
    view->SetGameObject(model, {0, 0, 0}, 2);
    // The camera is no longer below the view at this point, so destroying the view's object does
    // not reach it through the hierarchy. The view has to destroy it itself, and the model goes
    // with it as the camera's child.
    GameObject* camObject = cam->GetGameObject();
    engine::ObjectRef<GameObject> camRef(camObject), modelRef(model);
    engine::Destroy(view->GetGameObject());
    EXPECT_EQ(camRef.Get(), nullptr);
    EXPECT_EQ(modelRef.Get(), nullptr);

    // Destroyed before it showed anything, the view takes its camera along as a child.
    UIImage3D* unused = MakeView();
    // MakeView has just replaced cam, so this reference follows the second view's camera, which is
    // still a child because nothing was shown.
    engine::ObjectRef<GameObject> childCam(cam->GetGameObject());
    engine::Destroy(unused->GetGameObject());
    EXPECT_EQ(childCam.Get(), nullptr);
    Frames(1);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(UIImage3DTest, ANamedEffectTemplateIsShownAtTheParkedPositionBeforeTheFirstFrame) {
    StartResources({{"effect.ab",
                     {{"eff_portrait", "template",
                       R"({"name": "eff_portrait", "components": [{"type": "MeshRenderer"}]})"}}}});
    UIImage3D* view = MakeView(128, "eff_portrait");
    // Position and size can still be set after the component was added, because the named template
    // is not shown until the first frame.
    view->showPosition = {-500, 800};
    view->size = 4;
    Frames(1);
    GameObject* shown = view->GetTarget();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name, "eff_portrait(Clone)");
    EXPECT_EQ(shown->GetLayer(), kSkillUiLayer);
    // The two values of showPosition land on x and z with a height of 0: (-500, 800) becomes
    // (-500, 0, 800).
    EXPECT_EQ(cam->GetTransform()->GetPosition(), Vector3(-500, 0, 800));
    EXPECT_EQ(cam->orthographicSize, 4);
}

TEST_F(UIImage3DTest, AViewWithoutCameraOrImageSaysSoAndShowsNothing) {
    GameObject* bare = GameObject::Create("Bare", true);
    UIImage3D* view = bare->AddComponent<UIImage3D>();
    EXPECT_TRUE(log.Contains("no child \"Camera\"", engine::LogType::Error)) << log.Dump();
    EXPECT_TRUE(log.Contains("no RawImage", engine::LogType::Error)) << log.Dump();
    GameObject* model = MakeModel();
    // Without a camera there is nothing to hang the model on, so the call must leave the model
    // unparented and the target null.
    view->SetGameObject(model, {0, 0, 0}, 2);
    EXPECT_EQ(view->GetTarget(), nullptr);
    EXPECT_EQ(model->GetTransform()->GetParent(), nullptr);
    // Teardown must also cope with the camera and image that were not found.
    engine::Destroy(bare);
    Frames(1);
}

}  // namespace
}  // namespace host
