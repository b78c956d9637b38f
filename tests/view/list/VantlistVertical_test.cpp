// Random sequences of drags, flings, wheel steps, count changes and the three refills, with
// the list's invariants checked after every frame. The vertical list with cells of different
// heights is the main case; the reversed, horizontal, grid and endless forms run the same
// sequences. A failure names the seed, the configuration and the step.
#include "view/list/VantlistVertical.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "ListFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/Time.h"

namespace host::listtest {
namespace {

constexpr unsigned kSeed = 20240611;
constexpr int kSteps = 110;
constexpr float kEps = 0.05f;

struct Config {
    const char* name;
    bool vertical = true;
    bool reverse = false;
    int columns = 0;
    int totalCount = 300;  // negative: endless
};

// Sizes by index from four templates, so rows added and removed differ in size.
const char* const kRows[] = {"Row40", "Row60", "Row100", "Row150"};
const char* const kCols[] = {"Col40", "Col60", "Col100", "Col150"};
int Kind(int i) { return static_cast<int>((static_cast<unsigned>(i) * 2654435761u) >> 28) % 4; }

class VantlistVerticalTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        StartPackage({{"Row150", CellTemplate("Row150", 150)},
                      {"Col40", CellTemplate("Col40", 40, true, false)},
                      {"Col60", CellTemplate("Col60", 60, true, false)},
                      {"Col150", CellTemplate("Col150", 150, true, false)}});
    }
};

// What a frame shows, along the scroll axis: each item's leading edge (top of a vertical list,
// left of a horizontal one), the cells' extent and the view's.
struct Snapshot {
    std::map<int, float> lead;
    float lo = 0, hi = 0;      // union of the cells
    float viewLo = 0, viewHi = 0;
    int start = 0, end = 0;
    bool empty = true;
};

class Sequence {
public:
    Sequence(ListFixture& f, Vantlist* list, const Config& c, std::function<void()> frame)
        : _f(f), _list(list), _c(c), _frame(std::move(frame)) {}

    Snapshot Take() const {
        Snapshot s;
        s.start = _list->itemTypeStart;
        s.end = _list->itemTypeEnd;
        const std::vector<int> shown = ListFixture::Shown(_list);
        const engine::Rect view = ListFixture::ViewRect(_list);
        s.viewLo = _c.vertical ? view.yMin() : view.xMin();
        s.viewHi = _c.vertical ? view.yMax() : view.xMax();
        int child = 0;
        for (engine::Transform* t : _list->content->Children()) {
            const engine::Rect r = ListFixture::ScreenRect(t);
            const float lo = _c.vertical ? r.yMin() : r.xMin(), hi = _c.vertical ? r.yMax() : r.xMax();
            s.lead[shown[static_cast<std::size_t>(child++)]] = _c.vertical ? hi : lo;
            s.lo = s.empty ? lo : std::min(s.lo, lo);
            s.hi = s.empty ? hi : std::max(s.hi, hi);
            s.empty = false;
        }
        return s;
    }
    bool Finite() const { return _list->totalCount >= 0; }
    bool StartIsEnd(const Snapshot& s) const { return Finite() && s.start <= 0; }
    bool EndIsEnd(const Snapshot& s) const { return Finite() && s.end >= _list->totalCount; }
    // Gaps between the view and the cells at the edge of the first items and of the last ones.
    float GapAtStart(const Snapshot& s) const { return _c.vertical ? s.viewHi - s.hi : s.lo - s.viewLo; }
    float GapAtEnd(const Snapshot& s) const { return _c.vertical ? s.lo - s.viewLo : s.viewHi - s.hi; }
    // The view is past a real end of the list (over-stretched or springing back).
    bool PastAnEnd(const Snapshot& s) const {
        return s.empty || (StartIsEnd(s) && GapAtStart(s) > kEps) || (EndIsEnd(s) && GapAtEnd(s) > kEps);
    }

    // Invariants after a frame; expectedMove is the screen movement the mechanics gave the
    // content along the axis (nullopt: not known exactly, e.g. a drag beginning or a refill).
    void Check(const Snapshot& before, const Snapshot& now, std::optional<float> expectedMove, bool compare,
               bool settled, const std::string& where) {
        ASSERT_EQ(ListFixture::Shown(_list), Iota(now.start, now.end)) << where << ": children show itemTypeStart..itemTypeEnd-1 in order";
        if (Finite()) {
            ASSERT_GE(now.start, 0) << where;
            ASSERT_LE(now.end, _list->totalCount) << where << ": an item past the end";
        }
        // No cell jumps: every item shown before and after moved by the same amount...
        std::optional<float> move;
        for (const auto& [index, lead] : compare ? now.lead : std::map<int, float>{}) {
            auto it = before.lead.find(index);
            if (it == before.lead.end()) continue;
            const float d = lead - it->second;
            if (!move) move = d;
            ASSERT_NEAR(d, *move, kEps) << where << ": item " << index << " moved apart from the others";
        }
        // ...and by what the scrolling gave it, wherever the view is inside the list.
        if (move && expectedMove && !PastAnEnd(before) && !PastAnEnd(now)) {
            ASSERT_NEAR(*move, *expectedMove, kEps) << where << ": the cells jumped";
        }
        if (!settled) return;
        const std::string state = where + " (items " + std::to_string(now.start) + ".." + std::to_string(now.end) +
                                  " of " + std::to_string(_list->totalCount) + ")";
        // Settled: the cells cover the view, but where the list really ends and is too short.
        if (now.empty) {
            ASSERT_EQ(_list->totalCount, 0) << where << ": an empty list with items to show";
            return;
        }
        const bool shorter = now.hi - now.lo < now.viewHi - now.viewLo - kEps;
        if (GapAtStart(now) > kEps) {
            ASSERT_TRUE(StartIsEnd(now) && shorter) << state << ": a gap of " << GapAtStart(now) << " before the first cell";
        }
        if (GapAtEnd(now) > kEps) {
            ASSERT_TRUE(EndIsEnd(now) && shorter) << state << ": a gap of " << GapAtEnd(now) << " after the last cell";
        }
    }

    // What a frame starts from; take it before injecting the frame's input (the test's pointer
    // calls act at once).
    struct Start {
        Snapshot snapshot;
        bool dragging;
    };
    Start Begin() const { return {Take(), _list->IsDragging()}; }
    // One frame after `start`; `expected` gives the content's move from whether the view was
    // dragged before and after, or nullopt when it is not known exactly.
    // A refill (compare false) places every cell anew: nothing to hold against the frame before.
    void Frame(const Start& start, std::function<std::optional<float>(bool, bool)> expected, const std::string& where,
               bool compare = true) {
        const Snapshot& before = start.snapshot;
        const bool dragBefore = start.dragging;
        _frame();
        const bool dragAfter = _list->IsDragging();
        const Snapshot now = Take();
        const bool still = !dragAfter && _list->GetVelocity() == engine::Vector2() && now.lead == before.lead &&
                           now.start == before.start && now.end == before.end;
        _stillFrames = still ? _stillFrames + 1 : 0;
        Check(before, now, expected(dragBefore, dragAfter), compare, _stillFrames >= 2, where);
    }

    // Something other than a frame changed the list: stillness counts again from here.
    void Op() { _stillFrames = 0; }

    float Inertia() const {
        const engine::Vector2 v = _list->GetVelocity();
        return (_c.vertical ? v.y : v.x) * engine::Time::unscaledDeltaTime;
    }

    ListFixture& _f;
    Vantlist* _list;
    Config _c;
    std::function<void()> _frame;
    int _stillFrames = 0;
};

TEST_F(VantlistVerticalTest, RandomScrollingKeepsTheCellsInOrderCoveringTheViewAndStill) {
    const std::vector<Config> configs{
        {"vertical, four heights", true, false, 0, 300},
        {"vertical reversed", true, true, 0, 120},
        {"horizontal, four widths", false, false, 0, 200},
        {"vertical grid of 3", true, false, 3, 250},
        {"vertical endless", true, false, 0, -1},
    };
    std::mt19937 rng(kSeed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const Config& c : configs) {
        SCOPED_TRACE(std::string("seed ") + std::to_string(kSeed) + ", " + c.name);
        ListOptions o;
        o.vertical = c.vertical;
        o.reverse = c.reverse;
        o.viewSize = c.vertical ? engine::Vector2(300, 400) : engine::Vector2(400, 300);
        o.spacing = 6;
        o.columns = c.columns;
        o.cellSize = {90, 70};
        o.totalCount = c.totalCount;
        Vantlist* list = MakeList(o);
        list->scrollSensitivity = 40;
        if (c.columns == 0) {
            const char* const* names = c.vertical ? kRows : kCols;
            list->prefabNameFunc = [names](int i) { return std::string(names[Kind(i)]); };
        } else {
            list->prefabName = "Row100";
        }
        Sequence run(*this, list, c, [this] { engine->Frame(); });
        const engine::Vector2 centre = ViewRect(list).center();
        const engine::Vector2 axis = c.vertical ? engine::Vector2(0, 1) : engine::Vector2(1, 0);
        auto exact = [&](float extra) {
            return [&run, extra](bool dragBefore, bool dragAfter) -> std::optional<float> {
                if (dragBefore || dragAfter) return std::nullopt;
                return run.Inertia() + extra;
            };
        };
        auto idle = [&](int frames, const std::string& where) {
            for (int i = 0; i < frames && !HasFatalFailure(); ++i) run.Frame(run.Begin(), exact(0), where);
        };
        list->RefillCells(0);
        run.Frame(run.Begin(), [](bool, bool) { return std::nullopt; }, "first fill", false);
        idle(60, "first fill");
        for (int step = 0; step < kSteps && !HasFatalFailure(); ++step) {
            std::ostringstream where;
            where << "step " << step;
            const int op = uniform(0, 9);
            where << " op " << op;
            const std::string w = where.str();
            run.Op();
            switch (op) {
            case 0:
            case 1:
            case 2: {  // a drag, released (fast ones fling)
                const float total = static_cast<float>(uniform(-700, 700));
                const int frames = uniform(2, 12);
                const engine::Vector2 step_ = axis * (total / static_cast<float>(frames));
                engine::Vector2 at = centre + axis * static_cast<float>(uniform(-80, 80));
                auto pressed = run.Begin();
                events->PointerDown(0, at);
                run.Frame(pressed, exact(0), w + " press");
                for (int i = 0; i < frames && !HasFatalFailure(); ++i) {
                    at += step_;
                    auto moved = run.Begin();
                    events->PointerMove(0, at);
                    const float d = c.vertical ? step_.y : step_.x;
                    run.Frame(moved, [d](bool before, bool after) -> std::optional<float> {
                        if (before && after) return d;  // the content follows the finger
                        return std::nullopt;
                    }, w + " drag");
                }
                auto released = run.Begin();
                events->PointerUp(0, at);
                run.Frame(released, [](bool, bool) { return std::nullopt; }, w + " release");
                idle(uniform(1, 40), w + " after the drag");
                break;
            }
            case 3: {  // a fling
                const float v = static_cast<float>(uniform(300, 5000) * (uniform(0, 1) ? 1 : -1));
                list->SetVelocity(axis * v);
                idle(uniform(5, 60), w + " fling");
                break;
            }
            case 4: {  // wheel steps
                const int steps = uniform(1, 3) * (uniform(0, 1) ? 1 : -1);
                auto before = run.Begin();
                events->Scroll(centre, {0, static_cast<float>(steps)});
                run.Frame(before, exact(-static_cast<float>(steps) * list->scrollSensitivity), w + " wheel");
                idle(uniform(1, 20), w + " after the wheel");
                break;
            }
            case 5: {  // more items: nothing moves
                if (!run.Finite()) break;
                list->totalCount += uniform(1, 40);
                idle(uniform(1, 20), w + " count up");
                break;
            }
            case 6: {  // fewer items, refreshed: what stays shown stays put
                if (!run.Finite()) break;
                list->totalCount = uniform(0, std::max(0, list->totalCount - 1));
                auto before = run.Begin();
                list->RefreshCells();
                run.Frame(before, exact(0), w + " count down");
                idle(uniform(1, 30), w + " count down");
                break;
            }
            case 7: {  // refresh
                auto before = run.Begin();
                list->RefreshCells();
                run.Frame(before, exact(0), w + " refresh");
                idle(uniform(1, 20), w + " refresh");
                break;
            }
            case 8: {  // refill somewhere (past the end too)
                const int start = run.Finite() ? uniform(0, list->totalCount + 5) : uniform(-50, 500);
                list->RefillCells(start);
                run.Frame(run.Begin(), [](bool, bool) { return std::nullopt; }, w + " refill", false);
                idle(uniform(1, 40), w + " refill");
                break;
            }
            case 9: {  // clear, then a new list
                list->ClearCells();
                list->totalCount = c.totalCount < 0 ? -1 : uniform(0, 400);
                list->RefillCells(0);
                run.Frame(run.Begin(), [](bool, bool) { return std::nullopt; }, w + " clear", false);
                idle(uniform(1, 40), w + " clear");
                break;
            }
            }
        }
        engine::Destroy(list->GetGameObject());
        Frames(1);
    }
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace host::listtest
