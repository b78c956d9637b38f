#pragma once
// Shared set-up of the recycling list tests: the script host (ScriptHostFixture) with a "ui.ab"
// of cell templates, a 1280x720 overlay canvas with a raycaster and an event system, and lists
// built in code the way a template builds them (a view with a mask and an image, a content
// with a layout group and a size fitter).
//
// Cell templates: Lua cells run the script "Cell", whose ScrollCellIndex keeps the index and
// counts the fill in the owner table ("fills"); probe cells carry a CellProbe that receives the
// engine messages instead. Both have a LayoutElement of the template's height (width for
// horizontal lists) and an Image.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventSystem.h"
#include "script/ScriptHostFixture.h"
#include "view/list/Vantlist.h"

namespace host::listtest {

using json = nlohmann::json;

// Receives the list's engine messages on a cell without LuaBehaviour.
class CellProbe : public engine::Component {
public:
    const char* TypeName() const override { return "CellProbe"; }
    int index = -1;
    int fills = 0;
    int returns = 0;
    int contents = 0;
    int disables = 0;
    engine::Object* content = nullptr;

protected:
    void Awake() override;
    void OnDisable() override { ++disables; }
};

// The indexes from..to-1, as Shown() gives a consecutive run.
std::vector<int> Iota(int from, int to);

// A cell template `name` of `size` along the scroll axis (`cross` across it).
json CellTemplate(const std::string& name, float size, bool lua = true, bool vertical = true, float cross = 100);

struct ListOptions {
    bool vertical = true;
    engine::Vector2 viewSize{300, 500};
    float spacing = 0;
    int columns = 0;                       // > 0: a grid with this many cells per row (column)
    int constraint = -1;                   // the grid's constraint; -1: the one the form needs
    engine::Vector2 cellSize{100, 100};    // grid cells
    std::string prefabName = "Row100";
    int totalCount = 0;
    bool reverse = false;
    bool withOwner = true;                 // a LuaBehaviour ("Owner") as the list's luaBehaviour
    engine::ScrollRect::MovementType movement = engine::ScrollRect::MovementType::Elastic;
};

class ListFixture : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "ui.ab" (the default rows plus `templates`) and the manifest, opens the UI bundle
    // and starts the scripts ("Cell", "Owner" and `scripts`).
    void StartPackage(const std::map<std::string, json>& templates = {}, const Scripts& scripts = {});
    // A list of the given form centred on the canvas; active, filled by nothing yet.
    Vantlist* MakeList(const ListOptions& o);

public:
    // The item each child of the content shows, in child order.
    static std::vector<int> Shown(Vantlist* list);
    // Shown() as the consecutive run it must be: first and one past the last ({0,0} when empty).
    static std::pair<int, int> Range(Vantlist* list);
    // The world (screen) rectangle of a rect transform.
    static engine::Rect ScreenRect(const engine::Transform* t);
    // The view's rectangle on screen.
    static engine::Rect ViewRect(Vantlist* list);

protected:
    // The owner table's fill count ("fills" counted by the Cell script).
    int OwnerFills();

    void Frames(int n) { engine->RunFrames(n); }
    void Settle(double seconds = 1.0) { engine->RunFor(seconds); }
    // A drag over the view's centre by `delta` screen pixels, spread over `frames` frames.
    void Drag(Vantlist* list, engine::Vector2 delta, int frames, bool release = true);

    engine::EventSystem* events = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* owner = nullptr;
};

}  // namespace host::listtest
