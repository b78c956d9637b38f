/*
 * Checks that trail points left on an effect are wiped by an explicit Clear and again when the
 * component is re-enabled, as reuse of an effect needs. Each test builds the effect, draws points
 * with Streak and counts what remains.
 */
#include "view/effect/TrailRendererClear.h"

#include "../ViewTestUtil.h"
#include "engine/core/Transform.h"
#include "engine/world/render/TrailRenderer.h"

namespace host {
namespace {

using engine::GameObject;
using engine::TrailRenderer;

class TrailRendererClearTest : public viewtest::ViewTest {
protected:
    // A pooled effect with a trail on its root and one on an inactive child.
    TrailRendererClear* MakeEffect() {
        GameObject* go = GameObject::Create("eff_dash");
        root = go->AddComponent<TrailRenderer>();
        GameObject* child = GameObject::CreateChild("Sparks", go->GetTransform());
        child->SetActive(false);
        inner = child->AddComponent<TrailRenderer>();
        // Added after both trails, so that its search on creation can find them, the one on the
        // inactive child included.
        return go->AddComponent<TrailRendererClear>();
    }
    // Gives both trails two points, so that a count of 0 afterwards proves a wipe.
    void Streak() {
        for (TrailRenderer* t : {root, inner}) {
            t->AddPosition({0, 0, 0});
            t->AddPosition({1, 0, 0});
        }
    }
    TrailRenderer* root = nullptr;
    TrailRenderer* inner = nullptr;
};

TEST_F(TrailRendererClearTest, ClearWipesEveryTrailInactiveOnesIncluded) {
    TrailRendererClear* clear = MakeEffect();
    EXPECT_EQ(clear->TrailCount(), 2);
    Streak();
    clear->Clear();
    EXPECT_EQ(root->GetPositionCount(), 0);
    EXPECT_EQ(inner->GetPositionCount(), 0);
}

TEST_F(TrailRendererClearTest, EnablingItAgainWipesTheTrails) {
    TrailRendererClear* clear = MakeEffect();
    Streak();
    clear->SetEnabled(false);
    // Disabling alone leaves the points in place; the wipe belongs to enabling.
    EXPECT_EQ(root->GetPositionCount(), 2);
    clear->SetEnabled(true);
    EXPECT_EQ(root->GetPositionCount(), 0);
    EXPECT_EQ(inner->GetPositionCount(), 0);
}

}  // namespace
}  // namespace host
