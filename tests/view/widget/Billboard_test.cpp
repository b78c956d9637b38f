/*
 * Checks that a billboard copies the rotation of a camera in its frame update: the main camera
 * while no target is set, and the target once there is one.
 */
#include "view/widget/Billboard.h"

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "view/ViewFixture.h"

namespace host {
namespace {

class BillboardTest : public gh::test::ViewFixture {};

TEST_F(BillboardTest, TurnsWithItsCameraOrTheMainOne) {
    GameObject* mainCam = GameObject::Create("MainCamera");
    mainCam->AddComponent<engine::Camera>();
    mainCam->GetTransform()->SetEulerAngles({30, 45, 0});
    GameObject* other = GameObject::Create("Other");
    auto* otherCam = other->AddComponent<engine::Camera>();
    other->GetTransform()->SetEulerAngles({0, -90, 0});

    GameObject* plate = GameObject::Create("Plate");
    auto* b = plate->AddComponent<Billboard>();
    engine->Frame();
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.9999 allows about 1.6 degrees of difference.
    EXPECT_GT(engine::Quaternion::Dot(plate->GetTransform()->GetRotation(), mainCam->GetTransform()->GetRotation()), 0.9999f);
    b->target = otherCam;
    other->GetTransform()->SetEulerAngles({10, 20, 0});  // the camera moves: the plate follows
    engine->Frame();
    EXPECT_GT(engine::Quaternion::Dot(plate->GetTransform()->GetRotation(), other->GetTransform()->GetRotation()), 0.9999f);
}

}  // namespace
}  // namespace host
