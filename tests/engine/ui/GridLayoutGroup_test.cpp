/*
 * Checks where a grid layout group puts its cells and which size it reports. The tests create a
 * grid with small child rects, set the cell size, spacing and constraint, run a frame, and read
 * back the positions that the layout wrote into the children. Besides the usual combinations they
 * cover two extremes: cells so small that the number that fit overflows an int, and constraint
 * counts below 1 that arrive through a template and not through the setter.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/UiTypes.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

using engine::GridLayoutGroup;
using engine::RectTransform;

namespace {

class GridLayoutGroupTest : public uitest::UiTest {};

struct GridCase {
    const char* name;
    GridLayoutGroup::Constraint constraint;
    // A count of 0 leaves the group's own constraint count as it is, which the flexible case
    // relies on.
    int count;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    engine::Vector2 lastCell;  // column, row of the 7th child
    float fittedHeight;
};

TEST_F(GridLayoutGroupTest, CellsFollowConstraintCornerAndAxis) {
    using C = GridLayoutGroup::Constraint;
    using K = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    // 7 children, 100x50 cells, spacing 10x5, a 330-wide grid (three columns fit).
    const std::vector<GridCase> cases{
        {"3 columns", C::FixedColumnCount, 3, K::UpperLeft, A::Horizontal, {0, 2}, 160},
        {"flexible", C::Flexible, 0, K::UpperLeft, A::Horizontal, {0, 2}, 160},
        {"2 rows", C::FixedRowCount, 2, K::UpperLeft, A::Horizontal, {2, 1}, 105},
        {"upper right", C::FixedColumnCount, 3, K::UpperRight, A::Horizontal, {2, 2}, 160},
        {"columns first", C::FixedColumnCount, 3, K::UpperLeft, A::Vertical, {2, 0}, 160},
    };
    for (const auto& c : cases) {
        auto* grid = MakeRect(CanvasObject(), "Grid", {0, 0}, {330, 10});
        // A pivot on the top edge keeps that edge in place when the fitter changes the height from
        // 10.
        grid->pivot = {0.5f, 1};
        auto* g = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
        g->SetCellSize({100, 50});
        g->SetSpacing({10, 5});
        g->SetConstraint(c.constraint);
        if (c.count > 0) g->SetConstraintCount(c.count);
        g->SetStartCorner(c.corner);
        g->SetStartAxis(c.axis);
        grid->GetGameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
            engine::ContentSizeFitter::FitMode::PreferredSize);
        std::vector<RectTransform*> cells;
        // The children start at 1x1, so the 100x50 checked below can come from the layout alone.
        for (int i = 0; i < 7; ++i) cells.push_back(MakeRect(grid->GetGameObject(), "Cell", {0, 0}, {1, 1}));
        engine->Frame();
        EXPECT_FLOAT_EQ(grid->sizeDelta.y, c.fittedHeight) << c.name;
        const RectTransform* last = cells.back();
        EXPECT_EQ(last->sizeDelta, engine::Vector2(100, 50)) << c.name;
        // The anchored position is the cell's centre with y pointing up, so half a cell is taken
        // off to get the left and top edges, measured to the right and down.
        const float left = last->anchoredPosition.x - 50, top = -(last->anchoredPosition.y + 25);
        // One step from cell to cell is the cell size plus the spacing: 110 across and 55 down.
        EXPECT_FLOAT_EQ(left, c.lastCell.x * 110) << c.name;
        EXPECT_FLOAT_EQ(top, c.lastCell.y * 55) << c.name;
        engine::Destroy(grid->GetGameObject());
    }
}

}  // namespace

namespace {

// A cell of almost no size fits more times than an int counts: the count saturates, and the
// children still line up in one row from the start corner.
TEST_F(GridLayoutGroupTest, TinyCellsFitInOneRow) {
    auto* grid = MakeRect(CanvasObject(), "Grid", {0, 0}, {330, 100});
    grid->pivot = {0, 1};
    auto* g = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
    // Each cell takes 2e-30 with its spacing, so about 1.6e32 of them fit in 330, far above the
    // largest int.
    g->SetCellSize({1e-30f, 1e-30f});
    g->SetSpacing({1e-30f, 1e-30f});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(MakeRect(grid->GetGameObject(), "Cell", {0, 0}, {1, 1}));
    engine->Frame();
    for (RectTransform* c : cells) EXPECT_EQ(c->anchoredPosition.y, cells[0]->anchoredPosition.y);
    EXPECT_LT(cells[0]->anchoredPosition.x, cells[1]->anchoredPosition.x);
    EXPECT_LT(cells[1]->anchoredPosition.x, cells[2]->anchoredPosition.x);
    // One row is exactly one cell high. A second row would add a cell and a gap and give 3e-30,
    // which the relative comparison can still tell apart.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(grid), 1e-30f);
}

}  // namespace

namespace {

// A template's constraint count below 1 counts as 1, as the setter makes it: the grid lays out
// one column instead of dividing by zero.
TEST_F(GridLayoutGroupTest, TemplateConstraintCountsBelowOneAreOne) {
    // The template names its component by a type string, so the UI types are registered before it
    // is read.
    engine::UiTypes::Register();
    // Zero would be a divisor and -5 a negative count; both have to come out as 1.
    for (int count : {0, -5}) {
        SCOPED_TRACE(count);
        const nlohmann::json j = {
            {"name", "Grid"},
            {"rectTransform", {{"sizeDelta", {330, 100}}}},
            {"components", {{{"type", "GridLayoutGroup"}, {"cellSize", {100, 50}}, {"constraint", 1},
                             {"constraintCount", count}}}},
            {"children", {{{"name", "a"}, {"rectTransform", nlohmann::json::object()}},
                          {{"name", "b"}, {"rectTransform", nlohmann::json::object()}}}}};
        auto t = engine::Template::FromJson(j, "Grid", "grid.prefab.json", nullptr);
        ASSERT_NE(t, nullptr);
        engine::GameObject* grid = engine::Instantiate(*t, CanvasObject()->GetTransform());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetComponent<GridLayoutGroup>()->GetConstraintCount(), 1);
        engine->Frame();
        auto* a = grid->GetTransform()->GetChild(0)->GetGameObject()->GetRectTransform();
        auto* b = grid->GetTransform()->GetChild(1)->GetGameObject()->GetRectTransform();
        // Equal x and different y mean that the two children are stacked in one column, as a count
        // of 1 requires.
        EXPECT_EQ(a->anchoredPosition.x, b->anchoredPosition.x);
        EXPECT_NE(a->anchoredPosition.y, b->anchoredPosition.y);
        // Removes the grid before the second count builds its own under the same canvas.
        engine::Destroy(grid);
    }
}

}  // namespace
