// Benchmark: the recycling list, in the same run as the baselines it is held against. Prints at
// the end:
//   ratio list_scroll_1m_vs_100 V limit 1.1      a frame of steady scrolling through 1,000,000
//                                                items against the same with 100 items in the
//                                                same view (cost follows what is visible)
//   ratio list_scroll_vs_plain_view V limit 1.5  that frame against the same frame of a plain
//                                                scroll view whose content holds as many static
//                                                cells (recycling, script fills included)
//   count live_cells_1m V limit L                the most cell objects alive (shown or idle in
//                                                the pool) while scrolling through 1,000,000
//                                                items; L is the visible rows plus two, the
//                                                visible rows being the most rows the view
//                                                shows at once, partly shown ones included
//   count new_cells_after_first_pass V limit 0   cell objects made after the first pass over
//                                                the view
// Every cell is a template instance with a script whose ScrollCellIndex fills its label. The
// scrolling is the scroll view's own inertia, topped up every frame, turning every two seconds
// so that the 100-item list never reaches an end. Both ratios are the median of interleaved
// pairs of runs (bench/support/Goals.h), each run a fixed number of frames on a fresh list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bind/HostBindings.h"
#include "boot/AllTypes.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "res/ResMgr.h"
#include "script/LuaMgr.h"
#include "view/list/VantlistVertical.h"
#include "bench/support/Goals.h"

namespace {

using namespace engine;
using nlohmann::json;

constexpr float kViewHeight = 600;
constexpr float kRowHeight = 96, kSpacing = 4;  // a row every 100 units
constexpr float kSpeed = 1200;                  // units per second
constexpr int kTurnFrames = 120;

const char* kCellScript = R"(
local Cell = {}
function Cell:ScrollCellIndex(index, screen)
    self.index = index
    self.Label.text = string.format("#%d  player%d  %d", index + 1, index * 7919 % 1000000, 2000000 - index)
end
return Cell)";

json CellTemplate() {
    const json stretch = {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
    return {{"name", "BenchCell"},
            {"layer", "UI"},
            {"rectTransform", {{"sizeDelta", {400, kRowHeight}}}},
            {"components",
             {{{"type", "LayoutElement"}, {"preferredHeight", kRowHeight}},
              {{"type", "Image"}},
              {{"type", "LuaBehaviour"}, {"script", "BenchCell"}, {"controls", {{{"obj", {{"path", "Label"}}}, {"type", "Text"}}}}}}},
            {"children", {{{"name", "Label"}, {"layer", "UI"}, {"rectTransform", stretch},
                           {"components", {{{"type", "Text"}, {"fontSize", 18}}}}}}}};
}

void WriteOrDie(const BundleWriter& w, const std::string& path) {
    std::string error;
    if (!w.Write(path, error)) {
        std::fprintf(stderr, "view bench: %s: %s\n", path.c_str(), error.c_str());
        std::abort();
    }
}

// A package with the cell template and its script, the script host started on it, a canvas.
struct Stage {
    std::string root;
    Engine* engine = nullptr;
    GameObject* canvas = nullptr;

    explicit Stage(Engine& e) : engine(&e) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "view-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        const std::string dir = root + "/pkg/AssetBundle";
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(root + "/rw");
        BundleWriter ui("ui.ab");
        ui.AddAsset("BenchCell", Template::kAssetType, CellTemplate().dump());
        WriteOrDie(ui, dir + "/ui.ab");
        BundleWriter scripts("script.ab");
        scripts.AddAsset("Main", "text", std::string_view(""));
        scripts.AddAsset("BenchCell", "text", std::string_view(kCellScript));
        WriteOrDie(scripts, dir + "/script.ab");
        AssetBundleManifest manifest;
        manifest.AddBundle("ui.ab");
        WriteOrDie(BundleWriter::ForManifest(manifest), dir + "/AssetBundle");
        Paths::SetPackageDir(root + "/pkg");
        Paths::SetWritableDir(root + "/rw");
        host::RegisterAllTypes();
        host::ResMgr::Inst().PreInit();
        host::HostBindings::Install();
        host::LuaMgr::Inst().Init("Main");
        if (!e.RunUntil([] { return host::LuaMgr::Inst().IsReady(); }, 30)) {
            std::fprintf(stderr, "view bench: the script host did not start\n");
            std::abort();
        }
        canvas = GameObject::Create("Canvas", true);
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    ~Stage() {
        Destroy(canvas);
        engine->Frame();
        host::LuaMgr::DestroyInstance();
        host::ResMgr::DestroyInstance();
        std::filesystem::remove_all(root);
    }
};
Stage* gStage = nullptr;

// A 400 x 600 view with a mask over a fitted column: what a ranking screen uses.
RectTransform* MakeView(GameObject*& viewOut) {
    GameObject* view = GameObject::CreateChild("View", gStage->canvas->GetTransform(), true);
    view->SetActive(false);  // components see their settings on creation, as from a template
    view->GetRectTransform()->sizeDelta = {400, kViewHeight};
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::CreateChild("Content", view->GetTransform(), true);
    RectTransform* c = content->GetRectTransform();
    c->anchorMin = {0, 1};
    c->anchorMax = {1, 1};
    c->pivot = {0.5f, 1};
    c->sizeDelta = {0, 0};
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(kSpacing);
    column->SetChildForceExpandHeight(false);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    viewOut = view;
    return c;
}

host::VantlistVertical* MakeList(int totalCount, GameObject*& viewOut) {
    RectTransform* content = MakeView(viewOut);
    auto* list = viewOut->AddComponent<host::VantlistVertical>();
    list->content = content;
    list->horizontal = false;
    list->prefabName = "BenchCell";
    list->poolSize = 8;
    list->totalCount = totalCount;
    GameObject* owner = GameObject::CreateChild("Screen", gStage->canvas->GetTransform(), true);
    owner->SetActive(false);
    auto* lb = owner->AddComponent<host::LuaBehaviour>();
    lb->script = "BenchCell";  // any table will do as the owner
    owner->SetActive(true);
    list->luaBehaviour = lb;
    viewOut->SetActive(true);
    list->RefillCells(totalCount / 2);  // from the middle: the 100-item list never meets an end
    gStage->engine->RunFrames(30);
    return list;
}

// One frame of steady scrolling: the scroll view's inertia, topped up to kSpeed.
void ScrollFrame(ScrollRect* s, int frame) {
    const float dir = (frame / kTurnFrames) % 2 == 0 ? 1.0f : -1.0f;
    s->SetVelocity({0, dir * kSpeed});
    gStage->engine->Frame();
}

constexpr int kFramesPerRun = 16 * kTurnFrames;  // eight stretches each way per run

// A fresh list per run; the frames of the run are timed, its set-up is not.
void ScrollList(benchmark::State& state, int totalCount) {
    GameObject* view = nullptr;
    host::VantlistVertical* list = MakeList(totalCount, view);
    int frame = 0;
    for (auto _ : state) ScrollFrame(list, frame++);
    if (list->itemTypeStart <= 0 || (totalCount > 0 && list->itemTypeEnd >= totalCount))
        state.SkipWithError("the list reached an end");
    Destroy(view);
    gStage->engine->Frame();
}

void BM_ScrollList1M(benchmark::State& state) { ScrollList(state, 1000000); }
void BM_ScrollList100(benchmark::State& state) { ScrollList(state, 100); }

// The cells the list keeps under its content while scrolling as the timed runs do: the plain
// view gets as many.
int gListCells = 0;
int ListCells() {
    GameObject* view = nullptr;
    host::VantlistVertical* list = MakeList(1000000, view);
    int most = 0;
    for (int frame = 0; frame < kFramesPerRun; ++frame) {
        ScrollFrame(list, frame);
        most = std::max(most, list->content->GetChildCount());
    }
    Destroy(view);
    gStage->engine->Frame();
    return std::max(most, 1);
}

// The baseline: the toolkit's scroll view over as many static cells, scrolled the same way.
void BM_ScrollPlainView(benchmark::State& state) {
    GameObject* view = nullptr;
    RectTransform* content = MakeView(view);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;  // no end to stop at
    view->SetActive(true);
    auto tpl = host::ResMgr::Inst().LoadUIPrefab("BenchCell");
    for (int i = 0; i < gListCells; ++i) Instantiate(*tpl, content->GetTransform());
    gStage->engine->RunFrames(30);
    int frame = 0;
    for (auto _ : state) ScrollFrame(scroll, frame++);
    Destroy(view);
    gStage->engine->Frame();
}

// The cell objects alive while scrolling through a million items: the most at any frame, and
// how many were made after the first pass over the view (one view height of scrolling).
struct CellCounts {
    int most = 0;
    int madeAfterFirstPass = 0;
};
CellCounts MeasureLiveCells() {
    GameObject* view = nullptr;
    host::VantlistVertical* list = MakeList(1000000, view);
    const int firstPass = static_cast<int>(std::ceil(kViewHeight / (kSpeed / 60))) + 1;
    CellCounts counts;
    int afterFirstPass = 0;
    for (int frame = 0; frame < 20 * kTurnFrames; ++frame) {
        list->SetVelocity({0, kSpeed});  // one way only: through some 24,000 items
        gStage->engine->Frame();
        const int live = list->resourceManager->LiveObjectCount();
        counts.most = std::max(counts.most, live);
        if (frame == firstPass) afterFirstPass = live;
    }
    counts.madeAfterFirstPass = list->resourceManager->LiveObjectCount() - afterFirstPass;
    Destroy(view);
    gStage->engine->Frame();
    return counts;
}

// The most rows the view shows at once: a view that is not aligned with the rows cuts one more.
int VisibleRows() {
    const float pitch = kRowHeight + kSpacing;
    const int whole = static_cast<int>(std::floor(kViewHeight / pitch));
    return whole + 1 + (std::fmod(kViewHeight, pitch) > 0 ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetMainThread();
    Log::SetStderrMinimum(LogType::Warning);
    RectTransform::SetScreenSize({1280, 720});
    int status = 0;
    {
        Engine engine;
        Stage stage(engine);
        gStage = &stage;
        gListCells = ListCells();
        const gh::bench::PairOptions frames{.pairs = 21, .iterations = kFramesPerRun};
        gh::bench::Ratio("list_scroll_1m_vs_100", 1.1, BM_ScrollList100, BM_ScrollList1M, frames);
        gh::bench::Ratio("list_scroll_vs_plain_view", 1.5, BM_ScrollPlainView, BM_ScrollList1M, frames);
        // Both counts come from one scroll through the list.
        CellCounts cells;
        bool measured = false;
        auto counts = [&]() -> const CellCounts& {
            if (!measured) cells = MeasureLiveCells(), measured = true;
            return cells;
        };
        gh::bench::Figure("count", "live_cells_1m", VisibleRows() + 2, [&] { return double(counts().most); });
        gh::bench::Figure("count", "new_cells_after_first_pass", 0,
                          [&] { return double(counts().madeAfterFirstPass); });
        status = gh::bench::Main(argc, argv);
        gStage = nullptr;
    }
    Paths::Reset();
    return status;
}
