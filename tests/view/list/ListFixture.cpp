/*
 * Builds the world that list tests run in: a canvas with an event system, a package of cell
 * templates and scripts, and lists of either direction. SetUp comes first, then StartPackage
 * writes the bundles and starts the scripts, and MakeList creates a list that can take its cells
 * from them. Tests drag the list with simulated pointer input and read back which indices its
 * cells show. Cells report through a Lua script or through CellProbe, and the helpers understand
 * both.
 */
#include "ListFixture.h"

#include <algorithm>
#include <numeric>

#include "boot/AllTypes.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "res/ResMgr.h"
#include "view/list/VantlistHorizontal.h"
#include "view/list/VantlistVertical.h"

namespace host::listtest {
namespace {

// Each fill is counted on the owner's table, which OwnerFills reads, so a test can tell refilled
// cells from untouched ones.
const char* kCellScript = R"(
local Cell = {}
function Cell:ScrollCellIndex(i, owner)
    self.index = i
    self.owner = owner
    owner.fills = (owner.fills or 0) + 1
end
return Cell)";

const char* kOwnerScript = "return {}";

}  // namespace

// Handlers are registered by message name, so a probe cell can receive the same calls as a
// scripted one. std::get throws if a message carries an argument of another type.
void CellProbe::Awake() {
    RegisterMessage("ScrollCellIndex", [this](const engine::MessageArg& a) {
        index = std::get<int>(a);
        ++fills;
    });
    RegisterMessage("ScrollCellContent", [this](const engine::MessageArg& a) {
        content = std::get<engine::Object*>(a);
        ++contents;
    });
    RegisterMessage("ScrollCellReturn", [this](const engine::MessageArg&) { ++returns; });
}

std::vector<int> Iota(int from, int to) {
    // The range is half-open: Iota(3, 6) gives 3, 4, 5. Clamping at 0 keeps a reversed range from
    // turning into a huge unsigned size; it yields an empty vector.
    std::vector<int> v(static_cast<std::size_t>(std::max(0, to - from)));
    std::iota(v.begin(), v.end(), from);
    return v;
}

json CellTemplate(const std::string& name, float size, bool lua, bool vertical, float cross) {
    json layout = {{"type", "LayoutElement"}};
    // The size is given along the scroll axis, both as the preferred size that layout groups read
    // and in sizeDelta below; cross is the extent across it.
    layout[vertical ? "preferredHeight" : "preferredWidth"] = size;
    json components = json::array({layout, {{"type", "Image"}}});
    if (lua) components.push_back({{"type", "LuaBehaviour"}, {"script", "Cell"}});
    else components.push_back({{"type", "CellProbe"}});
    const json sizeDelta = vertical ? json::array({cross, size}) : json::array({size, cross});
    return {{"name", name}, {"layer", "UI"}, {"rectTransform", {{"sizeDelta", sizeDelta}}}, {"components", components}};
}

void ListFixture::SetUp() {
    ScriptHostFixture::SetUp();
    host::RegisterAllTypes();
    // Templates name their components by string, so the probe must be registered before a template
    // containing it is instantiated.
    engine::TypeRegistry::Register<CellProbe>("CellProbe");
    // Input state is static and outlives a test, so it is reset here and again in TearDown.
    engine::Input::Reset();
    engine::RectTransform::SetScreenSize({1280, 720});
    canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

void ListFixture::TearDown() {
    ScriptHostFixture::TearDown();
    engine::Input::Reset();
}

void ListFixture::StartPackage(const std::map<std::string, json>& templates, const Scripts& scripts) {
    std::map<std::string, json> all = {
        {"Row100", CellTemplate("Row100", 100)},
        {"Row40", CellTemplate("Row40", 40)},
        {"Row60", CellTemplate("Row60", 60)},
        {"Probe100", CellTemplate("Probe100", 100, false)},
        {"Col100", CellTemplate("Col100", 100, true, false)},
        {"Cell", CellTemplate("Cell", 100)},
    };
    // A test's template replaces the default of the same name; the scripts further down are merged
    // in the same way.
    for (const auto& [name, t] : templates) all[name] = t;
    engine::BundleWriter ui("ui.ab");
    // ASSERT returns from this function alone, so after a failure the calling test goes on unless
    // it checks for one.
    for (const auto& [name, t] : all) ASSERT_TRUE(ui.AddAsset(name, engine::Template::kAssetType, t.dump())) << name;
    std::string error;
    ASSERT_TRUE(ui.Write(tmp.Path("pkg/AssetBundle/ui.ab"), error)) << error;
    engine::AssetBundleManifest manifest;
    manifest.AddBundle("ui.ab");
    ASSERT_TRUE(engine::BundleWriter::ForManifest(manifest).Write(tmp.Path("pkg/AssetBundle/AssetBundle"), error))
        << error;
    // The bundle and its manifest are on disk before the resource manager is initialised and the
    // scripts start.
    ResMgr::Inst().PreInit();
    Scripts all_scripts = {{"Main", ""}, {"Cell", kCellScript}, {"Owner", kOwnerScript}};
    for (const auto& [name, code] : scripts) all_scripts[name] = code;
    Start(all_scripts);
    // Drops what startup logged, so a test's log checks cover its own actions.
    log.Clear();
}

Vantlist* ListFixture::MakeList(const ListOptions& o) {
    using engine::Vector2;
    // Built inactive, so the list's creation sees its content and settings, as from a template.
    engine::GameObject* view = engine::GameObject::CreateChild("List", canvas->GetTransform(), true);
    view->SetActive(false);
    engine::RectTransform* vr = view->GetRectTransform();
    vr->sizeDelta = o.viewSize;
    view->AddComponent<engine::Image>();
    view->AddComponent<engine::RectMask2D>();

    engine::GameObject* content = engine::GameObject::CreateChild("Content", view->GetTransform(), true);
    engine::RectTransform* cr = content->GetRectTransform();
    const float far = o.reverse ? 0.0f : 1.0f;  // the edge the content is anchored at
    if (o.vertical) {
        // Both anchors and the pivot lie on the same edge, so that edge stays put while the
        // content grows. A normal vertical list hangs from the top (y = 1) and grows downwards; a
        // reversed one stands on the bottom. Across the scroll axis the anchors span the whole
        // view.
        cr->anchorMin = Vector2(0, o.reverse ? 0.0f : 1.0f);
        cr->anchorMax = Vector2(1, o.reverse ? 0.0f : 1.0f);
        cr->pivot = Vector2(0.5f, far);
    } else {
        cr->anchorMin = Vector2(o.reverse ? 1.0f : 0.0f, 0);
        cr->anchorMax = Vector2(o.reverse ? 1.0f : 0.0f, 1);
        cr->pivot = Vector2(o.reverse ? 1.0f : 0.0f, 0.5f);
    }
    cr->sizeDelta = Vector2(0, 0);
    cr->anchoredPosition = Vector2(0, 0);
    // Sizes the content to its cells along the scroll axis, so its length follows the cells that
    // currently exist.
    auto* fitter = content->AddComponent<engine::ContentSizeFitter>();
    if (o.vertical) fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    else fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    if (o.columns > 0) {
        auto* grid = content->AddComponent<engine::GridLayoutGroup>();
        using C = engine::GridLayoutGroup::Constraint;
        // A negative constraint means the default for the direction: a fixed column count for
        // vertical lists, a fixed row count for horizontal ones.
        grid->SetConstraint(o.constraint >= 0 ? static_cast<C>(o.constraint)
                                              : o.vertical ? C::FixedColumnCount : C::FixedRowCount);
        grid->SetConstraintCount(o.columns);
        grid->SetCellSize(o.cellSize);
        // Groups of constraint-count cells are rows of a vertical list, columns of a horizontal one.
        grid->SetStartAxis(o.vertical ? engine::GridLayoutGroup::Axis::Horizontal : engine::GridLayoutGroup::Axis::Vertical);
        grid->SetSpacing(Vector2(o.spacing, o.spacing));
    } else if (o.vertical) {
        auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
        group->SetSpacing(o.spacing);
        // Cells keep their preferred size; with expansion on, spare height would be shared out
        // among them and the expected positions would shift.
        group->SetChildForceExpandHeight(false);
    } else {
        auto* group = content->AddComponent<engine::HorizontalLayoutGroup>();
        group->SetSpacing(o.spacing);
        group->SetChildForceExpandWidth(false);
    }

    Vantlist* list = o.vertical ? static_cast<Vantlist*>(view->AddComponent<VantlistVertical>())
                                : static_cast<Vantlist*>(view->AddComponent<VantlistHorizontal>());
    // These fields have to be set before the view is activated below, because the list's creation
    // reads them.
    list->content = cr;
    list->horizontal = !o.vertical;
    list->vertical = o.vertical;
    list->movementType = o.movement;
    list->prefabName = o.prefabName;
    list->totalCount = o.totalCount;
    list->reverseDirection = o.reverse;
    if (o.withOwner) {
        owner = engine::GameObject::CreateChild("Owner", canvas->GetTransform(), true);
        owner->SetActive(false);  // its creation waits for the script name
        auto* lb = owner->AddComponent<LuaBehaviour>();
        lb->script = "Owner";
        owner->SetActive(true);
        list->luaBehaviour = lb;
    }
    view->SetActive(true);
    return list;
}

// Lists the cells' indices in child order. A scripted cell without an index, or a child with
// neither component, appears as -1.
std::vector<int> ListFixture::Shown(Vantlist* list) {
    std::vector<int> out;
    for (engine::Transform* t : list->content->Children()) {
        engine::GameObject* go = t->GetGameObject();
        if (auto* probe = go->GetComponent<CellProbe>()) out.push_back(probe->index);
        else if (auto* lb = go->GetComponent<LuaBehaviour>()) out.push_back(static_cast<int>(lb->table.Get("index").AsInt(-1)));
        else out.push_back(-1);
    }
    return out;
}

// Returns first index and last index plus one: cells 3, 4, 5 give {3, 6}, an empty list {0, 0}.
// Just the two ends are looked at, so a gap or wrong order in between goes unnoticed; Shown
// reveals those.
std::pair<int, int> ListFixture::Range(Vantlist* list) {
    std::vector<int> s = Shown(list);
    if (s.empty()) return {0, 0};
    return {s.front(), s.back() + 1};
}

engine::Rect ListFixture::ScreenRect(const engine::Transform* t) {
    // The cast is unchecked: the transform passed in must really be a RectTransform.
    return engine::RectMask2D::WorldRect(static_cast<const engine::RectTransform*>(t));
}

engine::Rect ListFixture::ViewRect(Vantlist* list) { return ScreenRect(list->GetTransform()); }

int ListFixture::OwnerFills() {
    auto* lb = owner ? owner->GetComponent<LuaBehaviour>() : nullptr;
    return lb ? static_cast<int>(lb->table.Get("fills").AsInt(0)) : 0;
}

// Presses at the centre of the view and moves in equal steps with a frame after each. A delta of
// 100 over 4 frames visits 25, 50, 75 and 100.
void ListFixture::Drag(Vantlist* list, engine::Vector2 delta, int frames, bool release) {
    const engine::Vector2 from = ViewRect(list).center();
    events->PointerDown(0, from);
    // Here engine is the fixture's member, while engine:: still finds the namespace, because a
    // name before :: ignores variables.
    engine->Frame();
    for (int i = 1; i <= frames; ++i) {
        events->PointerMove(0, from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
        engine->Frame();
    }
    // No frame follows the release, so the caller has to run one to see its effect. Without
    // release, pointer 0 stays down.
    if (release) events->PointerUp(0, from + delta);
}

}  // namespace host::listtest
