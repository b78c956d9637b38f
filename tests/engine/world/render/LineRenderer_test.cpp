/*
 * Checks the point list of a line and the trail built on the same kind of list. The line's points
 * are set by hand, while the trail adds and drops its own as frames run, so its tests move the
 * object and then advance time.
 */
#include "engine/world/render/LineRenderer.h"

#include "../WorldTestUtil.h"
#include "engine/core/Transform.h"
#include "engine/world/render/TrailRenderer.h"

using namespace engine;

namespace {

class LineRendererTest : public worldtest::WorldTest {};

TEST_F(LineRendererTest, PointsResizeAndRefuseWritesOutsideTheCount) {
    LineRenderer* line = GameObject::Create("ribbon")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line->GetPosition(2), Vector3(1, 2, 3));
    // With three points the last index is 2, so this write is logged as an error and must not grow
    // the list.
    line->SetPosition(3, {9, 9, 9});
    EXPECT_TRUE(log.Contains("out of bounds", LogType::Error));
    EXPECT_EQ(line->GetPositionCount(), 3);
    line->SetPositionCount(2);
    EXPECT_EQ(line->GetPositionCount(), 2);
    line->SetPositionCount(-1);
    EXPECT_EQ(line->GetPositionCount(), 0);
    line->startWidth = 1;
    line->endWidth = 3;
    line->widthMultiplier = 2;
    // Halfway between 1 and 3 is 2, and the multiplier of 2 makes it 4.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 4.0f);
}

class TrailRendererTest : public worldtest::WorldTest {};

TEST_F(TrailRendererTest, RecordsMovementDropsOldPointsAndClears) {
    GameObject* g = GameObject::Create("blade");
    TrailRenderer* trail = g->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    // Each step of 1 exceeds the minimum distance of 0.5, so every moved frame adds a point.
    for (int i = 0; i < 4; ++i) {
        g->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        engine.Frame();
    }
    EXPECT_EQ(trail->GetPositionCount(), 4);
    engine.Frame();  // not moved: no new point
    EXPECT_EQ(trail->GetPositionCount(), 4);
    EXPECT_EQ(trail->GetPosition(0), Vector3(0, 0, 0));
    Run(0.5);
    EXPECT_EQ(trail->GetPositionCount(), 1);  // only the newest, re-added as the trail's head
    trail->Clear();
    EXPECT_EQ(trail->GetPositionCount(), 0);
    trail->emitting = false;
    // A move of 10 is far beyond the minimum distance, so only the emitting flag keeps the trail
    // empty.
    g->GetTransform()->SetPosition({10, 0, 0});
    engine.Frame();
    EXPECT_EQ(trail->GetPositionCount(), 0);
}

}  // namespace
