// The recycling lists as scripts see them: handed to a screen's table as controls, set up
// with script callbacks, filling cells whose tables get the screen's table.
#include "view/list/Vantlist.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "res/ResMgr.h"
#include "view/list/ListFixture.h"
#include "view/list/VantlistHorizontal.h"
#include "view/list/VantlistVertical.h"

namespace host::listtest {
namespace {

// Builds the template of one list object with a single Content child. The direction picks the
// anchors, the layout group, the fitted axis and the cell template, so one flag keeps them
// consistent.
json List(const std::string& name, const std::string& type, json rect, bool vertical) {
    // Content is pinned to the top edge (vertical) or the left edge (horizontal) and stretched
    // across the other axis. A sizeDelta of 0 on the stretched axis gives it the list's own size
    // there: 300 wide in the 300 by 500 ranking. Along the scroll axis the ContentSizeFitter sets
    // the length from the cells.
    json content = {{"name", "Content"},
                    {"layer", "UI"},
                    {"rectTransform",
                     vertical ? json{{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 0}}}
                              : json{{"anchorMin", {0, 0}}, {"anchorMax", {0, 1}}, {"pivot", {0, 0.5}}, {"sizeDelta", {0, 0}}}},
                    {"components",
                     {{{"type", vertical ? "VerticalLayoutGroup" : "HorizontalLayoutGroup"},
                       {vertical ? "childForceExpandHeight" : "childForceExpandWidth", false}},
                      {{"type", "ContentSizeFitter"}, {vertical ? "verticalFit" : "horizontalFit", "PreferredSize"}}}}};
    // The content path starts with the list's own name, as in "Ranking/Content", so the name given
    // here has to reach both places. prefabName is the cell template used while no prefabNameFunc
    // is set.
    return {{"name", name},
            {"layer", "UI"},
            {"rectTransform", rect},
            {"components",
             {{{"type", "Image"}},
              {{"type", "RectMask2D"}},
              {{"type", type},
               {"content", {{"path", name + "/Content"}}},
               {"horizontal", !vertical},
               {"vertical", vertical},
               {"prefabName", vertical ? "Row100" : "Col100"},
               {"luaBehaviour", {{"path", ""}, {"component", "LuaBehaviour"}}}}}},
            {"children", {content}}};
}

// A screen with a ranking (vertical) and a strip of items (horizontal), both controls of its
// table, and a control that names the wrong list type.
json Screen() {
    // A control reaches the script as a field named after its object, which is how kScreen gets
    // self.Ranking and self.Items. Misnamed holds a VantlistHorizontal but is declared as a
    // VantlistVertical, so its field stays nil.
    return {{"name", "Screen"},
            {"layer", "UI"},
            {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
            {"components",
             {{{"type", "LuaBehaviour"},
               {"script", "Screen"},
               {"controls",
                {{{"obj", {{"path", "Ranking"}}}, {"type", "VantlistVertical"}},
                 {{"obj", {{"path", "Items"}}}, {"type", 10}},
                 {{"obj", {{"path", "Misnamed"}}}, {"type", "VantlistVertical"}}}}}}},
            {"children",
             {List("Ranking", "VantlistVertical", {{"anchoredPosition", {-300, 0}}, {"sizeDelta", {300, 500}}}, true),
              List("Items", "VantlistHorizontal", {{"anchoredPosition", {300, 0}}, {"sizeDelta", {500, 150}}}, false),
              List("Misnamed", "VantlistHorizontal", {{"anchoredPosition", {300, -250}}, {"sizeDelta", {500, 150}}},
                   false)}}};
}

// Start puts its table in the global screen, through which the tests' later scripts reach the
// lists. The callbacks and totalCount are set before RefillCells because the refill uses them.
// Items gets no name callback and so takes its cells from prefabName.
const char* kScreen = R"(
local Screen = {}
function Screen:Start()
    screen = self
    self.misnamedIsNil = self.Misnamed == nil
    self.Ranking.prefabNameFunc = function(i) return i % 2 == 0 and "Row40" or "Row60" end
    self.Ranking.prefabCountFunc = function(i) self.counted = (self.counted or 0) + 1; return 3 end
    self.Ranking.totalCount = 30
    self.Ranking:RefillCells(0)
    self.Items.totalCount = 12
    self.Items:RefillCells()
end
return Screen)";

class VantlistBindingTest : public ListFixture {
protected:
    // The screen is parented with false so that its anchors apply to the canvas and its world
    // position is not kept. What Start leaves in the table is read only after Settle, when the
    // lists have been filled.
    void SetUp() override {
        ListFixture::SetUp();
        StartPackage({{"Screen", Screen()}}, {{"Screen", kScreen}});
        screen = ResMgr::Inst().InstantiateUI("Screen");
        ASSERT_NE(screen, nullptr) << log.Dump();
        screen->GetTransform()->SetParent(canvas->GetTransform(), false);
        table = screen->GetComponent<LuaBehaviour>()->table;
        Settle(0.5);
    }
    // The name must be that of a direct child made by Screen(), as the result of Find is used
    // without a null check. Asking for the base type finds lists of both directions.
    Vantlist* ListAt(const char* name) {
        return screen->GetTransform()->Find(name)->GetGameObject()->GetComponent<Vantlist>();
    }
    engine::GameObject* screen = nullptr;
    // The screen's own script table, kept to compare by identity with the owner field of each
    // cell.
    script::ScriptTable table;
};

TEST_F(VantlistBindingTest, ScreensGetTheirListsAsControlsAndFillThemFromScripts) {
    EXPECT_TRUE(table.Get("misnamedIsNil").AsBool()) << "a control whose object lacks that list type is nil";
    Vantlist* ranking = ListAt("Ranking");
    ASSERT_NE(dynamic_cast<VantlistVertical*>(ranking), nullptr);
    EXPECT_EQ(Eval("require('Screen') ~= nil").AsBool(), true);
    const std::vector<int> shown = Shown(ranking);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    // A child's position equals its item index only because the fill began at item 0, as checked
    // above. Child 0 must then be a Row40 and child 1 a Row60.
    for (int i = 0; i < ranking->content->GetChildCount(); ++i) {
        engine::GameObject* cell = ranking->content->GetChild(i)->GetGameObject();
        EXPECT_EQ(cell->name, i % 2 == 0 ? "Row40" : "Row60") << "the script's template per index";
        EXPECT_TRUE(cell->GetComponent<LuaBehaviour>()->table.Get("owner").AsTable().SameAs(table))
            << "each cell is filled with the screen's table";
    }
    // The callback raises counted by one per call, so a second question for the same cell would
    // make the count exceed the number of children.
    EXPECT_EQ(table.Get("counted").AsInt(), static_cast<std::int64_t>(ranking->content->GetChildCount()))
        << "the count callback asked once per cell taken";
    Vantlist* items = ListAt("Items");
    ASSERT_NE(dynamic_cast<VantlistHorizontal*>(items), nullptr);
    // Of the 12 items only the first five are given cells in the strip, which is 500 wide.
    EXPECT_EQ(Shown(items), (std::vector<int>{0, 1, 2, 3, 4}));
    // The nil control passes without an error line as well, since Misnamed belongs to the same
    // screen.
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(VantlistBindingTest, FailingScriptCallbacksAreLoggedAndMakeNoCell) {
    struct Case {
        const char* callback;
        const char* expected;
    };
    // Both callbacks go wrong at index 2 only, one by raising an error and one by returning a
    // number where a name is due. Items 0 and 1 are therefore still made and the fill stops there.
    const Case cases[] = {
        {"function(i) if i == 2 then error('no row for 2') end return 'Row40' end", "no row for 2"},
        {"function(i) if i == 2 then return 7 end return 'Row40' end", "script callback returned"},
    };
    for (const Case& c : cases) {
        // Clearing the log ties the message found below to this case and not to the one before.
        log.Clear();
        // Run must succeed although the callback fails: the error ends up in the log as an
        // exception and does not travel back into the script that asked for the refill.
        ASSERT_EQ(Run(std::string("screen.Ranking.prefabNameFunc = ") + c.callback + "\nscreen.Ranking:RefillCells(0)"), "");
        Settle(0.5);
        EXPECT_EQ(Shown(ListAt("Ranking")), (std::vector<int>{0, 1})) << c.expected;
        EXPECT_TRUE(log.Contains(c.expected, engine::LogType::Exception)) << log.Dump();
    }
    // Assigning nil removes the callback, so names come from prefabName again and the fill gets
    // past index 2, where both cases stopped.
    ASSERT_EQ(Run("screen.Ranking.prefabNameFunc = nil\nscreen.Ranking:RefillCells(0)"), "");
    Settle(0.5);
    Vantlist* ranking = ListAt("Ranking");
    EXPECT_GT(ranking->content->GetChildCount(), 2) << "without the callback the fill goes on";
    EXPECT_EQ(ranking->content->GetChild(ranking->content->GetChildCount() - 1)->GetGameObject()->name, "Row100")
        << "new cells of prefabName";
}

TEST_F(VantlistBindingTest, ScriptsSetThePayloadsAndTheScrollSettings) {
    // The payloads are read back before the property is set to nil, and cleared is read after it,
    // so both states can be checked. The velocity is set to -300 first to give StopMovement
    // something to clear.
    ASSERT_EQ(Run(R"(
        local list = screen.Items
        local a, b = GameObject('PayloadA'), GameObject('PayloadB')
        list.objectsToFill = {a, b}
        payloads = list.objectsToFill
        list.objectsToFill = nil
        cleared = list.objectsToFill
        list.movementType = ScrollRect.MovementType.Clamped
        list.threshold = 250
        list.rubberScale = 0.5
        list.reverseDirection = true
        list.velocity = Vector2(-300, 0)
        list:StopMovement())"), "");
    // The table read earlier still holds both objects, so clearing the property does not empty a
    // table already handed out.
    EXPECT_EQ(Eval("#payloads").AsInt(), 2);
    EXPECT_EQ(Eval("payloads[2].name").AsString(), "PayloadB");
    EXPECT_TRUE(Eval("cleared == nil").AsBool());
    Vantlist* items = ListAt("Items");
    EXPECT_EQ(items->movementType, engine::ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(items->threshold, 250);
    EXPECT_FLOAT_EQ(items->rubberScale, 0.5f);
    EXPECT_TRUE(items->reverseDirection);
    EXPECT_EQ(items->GetVelocity(), engine::Vector2());
    // The four calls from here on must each end in a script error, shown by a non-empty result.
    EXPECT_NE(Run("screen.Items.objectsToFill = {1, 2}"), "") << "payloads are objects";
    EXPECT_NE(Run("local f = screen.Items.prefabNameFunc"), "") << "the callbacks are write-only";
    EXPECT_NE(Run("screen.Items:OnDrag(nil)"), "") << "the drag handlers need event data";
    EXPECT_NE(Run("screen.Items:Rebuild(9)"), "");
}

}  // namespace
}  // namespace host::listtest
