// DragMe and DropMe together: icons dragged out of bag slots onto an equipment slot.
#include "view/widget/DragMe.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/asset/Sprite.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "view/ViewFixture.h"
#include "view/widget/DropMe.h"

namespace host {
namespace {

// Each bag slot's table logs what DragMe tells it, prefixed with its slot's name.
const char* kBag = R"(
    log = log or {}
    local Bag = {}
    local function note(self, text) log[#log + 1] = self.gameObject.name .. ' ' .. text end
    function Bag:OnBeginDrag(icon)
        note(self, 'begin ' .. icon.name .. ' on ' .. icon.transform.parent.name)
    end
    function Bag:OnDrag(icon, e) self.drags = (self.drags or 0) + 1; self.pointer = e.pointerId end
    function Bag:OnEndDrag(icon) note(self, 'end ' .. icon.name) end
    function Bag:OnClick() note(self, 'click') end
    return Bag)";
// A valid table with no functions, for the test of what happens when a slot's script lacks the
// drag calls.
const char* kNoDragFunctions = "return {}";

std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
    // The pixels do not matter. The tests tell sprites apart by name, on the icon and on the slot.
    auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(8, 8), {0, 0, 8, 8});
    s->name = name;
    return s;
}

// BagA (a sword) and BagB (a shield) on the left, the equipment Slot on the right with its
// frame and the image that shows what was dropped, and a Plain draggable without DragMe.
class DragMeTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The scripts have to be registered before Bag() activates objects whose LuaBehaviour
        // names them.
        Start({{"Main", ""}, {"Bag", kBag}, {"Empty", kNoDragFunctions}});
        bagA = Bag("BagA", {-300, 0}, "sword", "Bag");
        bagB = Bag("BagB", {-300, -200}, "shield", "Bag");

        GameObject* slot = MakeRect(CanvasObject(), "Slot", {300, 0}, {120, 120})->GetGameObject();
        // The slot stays inactive while it is put together, because DropMe reads its normal colour
        // from the frame when it is enabled. Activated earlier, it would have no containerImage to
        // read and no grey to remember.
        slot->SetActive(false);
        frame = slot->AddComponent<engine::Image>();
        frame->SetColor({0.2f, 0.2f, 0.2f, 1});
        shown = MakeImage("Shown", {0, 0}, {80, 80}, slot);
        drop = slot->AddComponent<DropMe>();
        drop->containerImage = frame;
        drop->receivingImage = shown;
        slot->SetActive(true);

        GameObject* plain = MakeImage("Plain", {-300, 200}, {80, 80})->GetGameObject();
        plain->AddComponent<engine::EventTrigger>();  // takes drags, but is no DragMe
    }
    // Builds one draggable slot. The object is inactive until the script name and the DragMe's
    // link to its LuaBehaviour are set, so neither component starts half configured. SetEnable is
    // DragMe's own switch for dragging and is separate from the component's SetEnabled; the tests
    // below use both.
    DragMe* Bag(const std::string& name, engine::Vector2 pos, const std::string& sprite, const std::string& script) {
        GameObject* go = MakeRect(CanvasObject(), name, pos, {80, 80})->GetGameObject();
        go->SetActive(false);
        go->AddComponent<engine::Image>()->SetSprite(MakeSprite(sprite));
        auto* b = go->AddComponent<LuaBehaviour>();
        b->script = script;
        auto* d = go->AddComponent<DragMe>();
        d->luaBehaviour = b;
        d->SetEnable(true);
        go->SetActive(true);
        return d;
    }
    // Joins the entries of the Lua global log, which is not the C++ log that collects engine
    // messages. It gives an empty string when nothing was noted or the global does not exist yet.
    std::string Log() { return Eval("table.concat(log or {}, ', ')").AsString(); }
    // Null when this DragMe has no icon for that pointer, which is how the tests see that a drag
    // did not start or has ended.
    engine::GameObject* Icon(int pointer, const DragMe* d) { return d->IconOf(pointer); }
    // A pointer pressed at `from` (offset from the centre) and moved to `to` in steps.
    void Press(int pointer, engine::Vector2 from) { events->PointerDown(pointer, Screen(from)); }
    // Positions are offsets from the screen centre at (640, 360), so {300, 10} is the pixel (940,
    // 370).
    void Move(int pointer, engine::Vector2 to) { events->PointerMove(pointer, Screen(to)); }
    void Release(int pointer, engine::Vector2 at) { events->PointerUp(pointer, Screen(at)); }

    DragMe* bagA = nullptr;
    DragMe* bagB = nullptr;
    DropMe* drop = nullptr;
    engine::Image* frame = nullptr;
    engine::Image* shown = nullptr;
};

TEST_F(DragMeTest, AnIconFollowsTheFingerTheSlotLightsUpAndShowsWhatWasDropped) {
    const engine::Color normal{0.2f, 0.2f, 0.2f, 1};
    EXPECT_EQ(drop->normalColor, normal) << "taken from the frame on enable";
    Press(0, {-300, 0});
    Move(0, {-250, 0});
    GameObject* icon = Icon(0, bagA);
    ASSERT_NE(icon, nullptr);
    // Pointer 0 is an ordinary drag id, so an idle DragMe has to be recognised by kNoDrag and not
    // by zero.
    EXPECT_EQ(bagA->dragId, 0);
    EXPECT_EQ(icon->GetTransform()->GetParent(), CanvasObject()->GetTransform());
    // The last sibling is drawn on top, so the icon stays visible above the slots it passes over.
    EXPECT_EQ(icon->GetTransform()->GetSiblingIndex(), CanvasObject()->GetTransform()->GetChildCount() - 1);
    auto* iconImage = icon->GetComponent<engine::Image>();
    EXPECT_EQ(iconImage->sprite->name, "sword");
    EXPECT_EQ(icon->GetRectTransform()->sizeDelta, engine::Vector2(80, 80));
    // With raycasts blocked the icon under the finger would be hit first, and the slot would get
    // neither the hover nor the drop.
    EXPECT_FALSE(icon->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
    EXPECT_EQ(Log(), "BagA begin icon on Canvas");

    Move(0, {300, 10});  // over the slot: the icon does not hide it from the pointer
    EXPECT_EQ(frame->GetColor(), drop->highlightColor);
    EXPECT_EQ(icon->GetTransform()->GetPosition().x, 940) << "the icon sits under the finger";
    EXPECT_EQ(icon->GetTransform()->GetPosition().y, 370);
    // Two moves give two OnDrag calls: the move that starts the drag reports a drag as well as the
    // begin.
    EXPECT_EQ(Eval("GameObject.Find('Canvas/BagA'):GetComponent(LuaBehaviour).table.drags").AsInt(), 2);
    EXPECT_EQ(Eval("GameObject.Find('Canvas/BagA'):GetComponent(LuaBehaviour).table.pointer").AsInt(), 0);

    Release(0, {300, 10});
    EXPECT_EQ(frame->GetColor(), normal);
    ASSERT_NE(shown->overrideSprite, nullptr);
    EXPECT_EQ(shown->overrideSprite->name, "sword");
    EXPECT_EQ(Log(), "BagA begin icon on Canvas, BagA end icon");
    EXPECT_EQ(Icon(0, bagA), nullptr);
    // No frame has run since the release, so the icon has to be gone as part of ending the drag.
    EXPECT_FALSE(icon->IsAlive()) << "the icon is gone";
    EXPECT_EQ(bagA->dragId, DragMe::kNoDrag);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(DragMeTest, LeavingTheSlotTakesTheHighlightBack) {
    Press(0, {-300, 0});
    Move(0, {300, 0});
    EXPECT_EQ(frame->GetColor(), drop->highlightColor);
    // The slot spans x from 240 to 360, so the centre is well outside it and the pointer leaves
    // while the drag goes on.
    Move(0, {0, 0});
    EXPECT_EQ(frame->GetColor(), drop->normalColor);
    Release(0, {0, 0});
    EXPECT_EQ(shown->overrideSprite, nullptr) << "dropped elsewhere";
}

TEST_F(DragMeTest, WithoutEnableThereIsNoIconButATapStillClicks) {
    bagA->SetEnable(false);
    Press(0, {-300, 0});
    Move(0, {300, 0});
    EXPECT_EQ(Icon(0, bagA), nullptr);
    Release(0, {300, 0});
    // The switch silences the Lua drag calls too, and a press that moved away does not count as a
    // click.
    EXPECT_EQ(Log(), "");
    events->Tap(Screen({-300, 0}));
    EXPECT_EQ(Log(), "BagA click");
}

TEST_F(DragMeTest, TwoFingersDragTwoIconsEachTheirOwn) {
    Press(1, {-300, 0});
    Press(2, {-300, -200});
    Move(1, {-200, 0});
    Move(2, {-200, -200});
    GameObject* sword = Icon(1, bagA);
    GameObject* shield = Icon(2, bagB);
    ASSERT_TRUE(sword && shield);
    EXPECT_NE(sword, shield);
    EXPECT_EQ(sword->GetComponent<engine::Image>()->sprite->name, "sword");
    EXPECT_EQ(shield->GetComponent<engine::Image>()->sprite->name, "shield");
    // Each DragMe keeps its own icons, so bagA knows nothing of pointer 2 although bagB has an
    // icon for it.
    EXPECT_EQ(Icon(2, bagA), nullptr) << "keyed by pointer id";
    Move(1, {300, 0});
    Move(2, {0, 100});
    EXPECT_EQ(sword->GetTransform()->GetPosition().x, 940);
    EXPECT_EQ(shield->GetTransform()->GetPosition().y, 460);
    // Pointer 2 lets go at (0, 100), outside the slot, so the sword is the one sprite that can
    // arrive there. The end calls follow the order of release, not the order of the presses.
    Release(2, {0, 100});
    Release(1, {300, 0});
    EXPECT_EQ(shown->overrideSprite->name, "sword");
    EXPECT_EQ(Log(), "BagA begin icon on Canvas, BagB begin icon on Canvas, BagB end icon, BagA end icon");
}

TEST_F(DragMeTest, ATapDuringADragOnTheSameIconDoesNotClick) {
    Press(0, {-300, 0});
    Move(0, {-200, 0});
    // A second finger, pointer 1, taps inside BagA's 80 x 80 area while pointer 0 is still
    // dragging its icon. The same tap after the release does click, so the block lasts just as
    // long as the drag.
    events->Tap(Screen({-310, 5}), 1);
    EXPECT_EQ(Log(), "BagA begin icon on Canvas");
    Release(0, {-200, 0});
    events->Tap(Screen({-310, 5}), 1);
    EXPECT_EQ(Log(), "BagA begin icon on Canvas, BagA end icon, BagA click");
}

TEST_F(DragMeTest, DraggingSomethingElseOverTheSlotNeitherLightsItNorDrops) {
    Press(0, {-300, 200});
    Move(0, {0, 200});
    // The pointer really is dragging over the slot here, but its source has no DragMe, and that is
    // what DropMe goes by for both the highlight and the drop.
    Move(0, {300, 0});
    EXPECT_EQ(frame->GetColor(), drop->normalColor);
    Release(0, {300, 0});
    EXPECT_EQ(shown->overrideSprite, nullptr);
}

TEST_F(DragMeTest, LosingFocusEndsTheDragDisablingDropsTheIconSilently) {
    Press(0, {-300, 0});
    Move(0, {-200, 0});
    GameObject* icon = Icon(0, bagA);
    // Losing focus counts as a regular end: Lua gets OnEndDrag, the icon goes and dragId is reset
    // without waiting for a release.
    engine->SetFocus(false);
    EXPECT_EQ(Log(), "BagA begin icon on Canvas, BagA end icon");
    EXPECT_FALSE(icon->IsAlive());
    EXPECT_EQ(bagA->dragId, DragMe::kNoDrag);
    Move(0, {300, 0});
    Release(0, {300, 0});  // the rest of that drag does nothing
    EXPECT_EQ(Log(), "BagA begin icon on Canvas, BagA end icon");
    // Focus has to come back before the second half, which needs live pointer input for bagB.
    engine->SetFocus(true);

    Press(1, {-300, -200});
    Move(1, {-200, -200});
    icon = Icon(1, bagB);
    // This is the component's own enabled state. Unlike the loss of focus, it cleans up without
    // telling Lua.
    bagB->SetEnabled(false);
    EXPECT_FALSE(icon->IsAlive());
    EXPECT_EQ(bagB->dragId, DragMe::kNoDrag);
    EXPECT_EQ(Log(), "BagA begin icon on Canvas, BagA end icon, BagB begin icon on Canvas") << "no call";
}

TEST_F(DragMeTest, SwitchedOffMidDragTheIconStillGoesWithoutACall) {
    Press(0, {-300, 0});
    Move(0, {-200, 0});
    GameObject* icon = Icon(0, bagA);
    // Dragging is switched off while an icon is out. The release must still clean up, even though
    // the switch suppresses OnEndDrag; skipping both would leave the icon on the canvas.
    bagA->SetEnable(false);
    Release(0, {-200, 0});
    EXPECT_FALSE(icon->IsAlive()) << "no icon is left floating";
    EXPECT_EQ(Log(), "BagA begin icon on Canvas");
    EXPECT_EQ(bagA->dragId, DragMe::kNoDrag);
}

TEST_F(DragMeTest, ATableWithoutTheDragFunctionsIsAnError) {
    DragMe* bare = Bag("Bare", {0, -300}, "ring", "Empty");
    Press(0, {0, -300});
    // A single move keeps the counts below at one, as further moves would each call OnDrag again.
    // A failed OnBeginDrag does not stop the later calls, so the three functions are reported
    // separately.
    Move(0, {100, -300});
    Release(0, {100, -300});
    EXPECT_EQ(log.CountContaining("DragMe: attempt to call a nil value (method 'OnBeginDrag')"), 1) << log.Dump();
    EXPECT_EQ(log.CountContaining("(method 'OnDrag')"), 1);
    EXPECT_EQ(log.CountContaining("(method 'OnEndDrag')"), 1);
    EXPECT_EQ(Icon(0, bare), nullptr) << "the drag still ends";
    events->Tap(Screen({0, -300}));
    EXPECT_EQ(log.CountContaining("OnClick"), 0) << "OnClick is optional";
}

}  // namespace
}  // namespace host
