/*
 * Checks that a ribbon keeps a line renderer stretched between two end points, with a randomly
 * displaced middle point when the line's object carries a lightning component. MakeRibbon builds
 * the line and its ends, tests move the ends or bind them to other transforms, and Frames lets the
 * ribbon rewrite the positions that Points or GetPosition read back. The random bend is tested by
 * its bounds and by reseeding the engine's generator, not by fixed values. The last test drives
 * the lightning directly, without a ribbon.
 */
#include "view/effect/RibbonEffect.h"

#include <vector>

#include "../ViewTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/world/render/LineRenderer.h"
#include "view/effect/UVChainLightning.h"

namespace host {
namespace {

using engine::GameObject;
using engine::LineRenderer;
using engine::Transform;
using engine::Vector3;

class RibbonEffectTest : public viewtest::ViewTest {
protected:
    // A chain effect: its line (with or without lightning) and two end points; the ribbon is
    // added last, as a template's components are created with their references set.
    RibbonEffect* MakeRibbon(bool lightning, float displacement = 15) {
        GameObject* go = GameObject::Create("chain");
        lr = GameObject::CreateChild("Line", go->GetTransform())->AddComponent<LineRenderer>();
        // The lightning belongs on the line's own object, and has to be there before the ribbon is
        // created, because the ribbon then decides between two and three points.
        if (lightning) lr->GetGameObject()->AddComponent<UVChainLightning>()->displacement = displacement;
        from = GameObject::CreateChild("Begin", go->GetTransform())->GetTransform();
        to = GameObject::CreateChild("End", go->GetTransform())->GetTransform();
        from->SetPosition({1, 0, 0});
        to->SetPosition({5, 2, 0});
        auto ribbon = std::make_unique<RibbonEffect>();
        ribbon->line = lr;
        ribbon->begin = from;
        ribbon->end = to;
        // Ownership moves to the game object with the pointer; the caller gets a non-owning
        // pointer back.
        return static_cast<RibbonEffect*>(go->AddComponent(std::move(ribbon)));
    }
    // Returns a copy, so a saved result does not change when later frames move the line.
    std::vector<Vector3> Points() const { return lr->positions; }

    LineRenderer* lr = nullptr;
    Transform* from = nullptr;
    Transform* to = nullptr;
};

TEST_F(RibbonEffectTest, WithoutLightningTheLineIsTwoPointsFollowingTheEnds) {
    RibbonEffect* ribbon = MakeRibbon(false);
    EXPECT_EQ(lr->GetPositionCount(), 2);
    Frames(1);
    EXPECT_EQ(Points(), (std::vector<Vector3>{{1, 0, 0}, {5, 2, 0}}));
    to->SetPosition({0, 0, 9});
    Frames(1);
    EXPECT_EQ(Points(), (std::vector<Vector3>{{1, 0, 0}, {0, 0, 9}}));
    EXPECT_EQ(ribbon->GetLightning(), nullptr);
}

TEST_F(RibbonEffectTest, BoundEndsMoveToTheirBonesAtOnceAndEveryFrame) {
    RibbonEffect* ribbon = MakeRibbon(false);
    Transform* hand = GameObject::Create("Hand")->GetTransform();
    Transform* target = GameObject::Create("Target")->GetTransform();
    hand->SetPosition({-3, 1, 0});
    target->SetPosition({3, 1, 4});
    // Binding moves the end points and rewrites the line within the call, so the checks below need
    // no frame.
    ribbon->SetBind(hand, target);
    EXPECT_EQ(from->GetPosition(), Vector3(-3, 1, 0));
    EXPECT_EQ(Points(), (std::vector<Vector3>{{-3, 1, 0}, {3, 1, 4}}));
    target->SetPosition({0, 0, 1});
    Frames(1);
    EXPECT_EQ(to->GetPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(lr->GetPosition(1), Vector3(0, 0, 1));
    // A null bone unbinds that end: the hand no longer overrides it, and the position set by hand
    // below survives the frame.
    ribbon->SetBind(nullptr, target);  // the begin point stays where it is
    from->SetPosition({7, 7, 7});
    Frames(1);
    EXPECT_EQ(lr->GetPosition(0), Vector3(7, 7, 7));
}

TEST_F(RibbonEffectTest, LightningBendsTheMiddleOfThreePointsWithinItsDisplacement) {
    RibbonEffect* ribbon = MakeRibbon(true, 2);
    EXPECT_EQ(lr->GetPositionCount(), 3);
    ASSERT_NE(ribbon->GetLightning(), nullptr);
    // Halfway between the ends (1, 0, 0) and (5, 2, 0).
    const Vector3 mid(3, 1, 0);
    std::vector<Vector3> middles;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_EQ(lr->GetPositionCount(), 3);
        EXPECT_EQ(lr->GetPosition(0), Vector3(1, 0, 0));
        EXPECT_EQ(lr->GetPosition(2), Vector3(5, 2, 0));
        Vector3 off = lr->GetPosition(1) - mid;
        // A displacement of 2 is the full width of the range, so each axis may stray by at most 1
        // either way.
        for (float axis : {off.x, off.y, off.z}) {
            EXPECT_GE(axis, -1.0f);
            EXPECT_LE(axis, 1.0f);
        }
        middles.push_back(lr->GetPosition(1));
    }
    EXPECT_NE(middles.front(), middles.back());  // it flickers
}

TEST_F(RibbonEffectTest, TheSameSeedBendsTheSameWay) {
    MakeRibbon(true);
    auto run = [&](std::uint32_t seed) {
        // Resets the shared generator, so the result does not depend on how many numbers earlier
        // frames drew.
        engine::Random::InitState(seed);
        std::vector<Vector3> out;
        for (int i = 0; i < 5; ++i) {
            Frames(1);
            out.push_back(lr->GetPosition(1));
        }
        return out;
    };
    const std::vector<Vector3> first = run(42);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST_F(RibbonEffectTest, AMissingEndLeavesTheLineAsItIs) {
    RibbonEffect* ribbon = MakeRibbon(false);
    Frames(1);
    engine::Destroy(from->GetGameObject());
    // Moves the surviving end, so a ribbon that still updated the line would show (9, 9, 9) as its
    // second point.
    to->SetPosition({9, 9, 9});
    Frames(2);
    EXPECT_EQ(Points(), (std::vector<Vector3>{{1, 0, 0}, {5, 2, 0}}));
    ribbon->SetBind(nullptr, nullptr);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(RibbonEffectTest, ALineGivenLaterIsPreparedAsOnCreation) {
    GameObject* go = GameObject::Create("chain");
    RibbonEffect* ribbon = go->AddComponent<RibbonEffect>();
    ribbon->begin = GameObject::Create("a")->GetTransform();
    ribbon->end = GameObject::Create("b")->GetTransform();
    // A frame with both ends but no line must pass without logging an error.
    Frames(1);
    LineRenderer* late = GameObject::Create("Line")->AddComponent<LineRenderer>();
    late->GetGameObject()->AddComponent<UVChainLightning>();
    // The point count is set in this call, so the lightning has to be on the line already; without
    // it the count would be 2.
    ribbon->SetLine(late);
    EXPECT_EQ(late->GetPositionCount(), 3);
    Frames(1);
    EXPECT_EQ(late->GetPositionCount(), 3);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST(UVChainLightning, UpdatePosGivesAnyLineThreePointsAndIgnoresNull) {
    // Declared before the engine and therefore destroyed after it, so messages logged while the
    // engine shuts down are still captured.
    gh::test::LogCapture log;
    engine::Engine engine(viewtest::Options());
    auto* bolt = GameObject::Create("bolt")->AddComponent<UVChainLightning>();
    // No displacement takes the randomness out, which makes the middle point exactly (1, 2, 3).
    bolt->displacement = 0;
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    // Starts with more points than needed, to show that the count is reduced to three and not just
    // raised.
    line->SetPositionCount(7);
    bolt->UpdatePos(line, {0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(line->positions, (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}, {2, 4, 6}}));
    bolt->UpdatePos(nullptr, {0, 0, 0}, {1, 1, 1});
}

}  // namespace
}  // namespace host
