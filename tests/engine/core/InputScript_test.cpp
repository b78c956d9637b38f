/*
 * Parses JSON input scripts and plays them against an engine, checking the events and touches that
 * result. The first two tests exercise the parser alone and need no engine. The others go through
 * the fixture: Play parses a script and starts it, then Run or Touches steps the engine and labels
 * what it saw with the frame index. That index restarts at Play and carries on from one Run to the
 * next, so a test can step a script in pieces and still compare against the script's own frame
 * numbers.
 */
#include "engine/core/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CoreTestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestUtil.h"
#include "support/TempDir.h"

using engine::InputScript;
using engine::Vector2;
using V = std::vector<std::string>;

namespace {

// A UI test whose script plays from the next frame; Run journals what arrives with the index
// of the frame (since Play) it arrived in, as "f<n> <event>".
class InputScriptTest : public uitest::UiTest {
public:
    // A failed ASSERT_TRUE returns from this helper only, so after a refused script the calling
    // test carries on with nothing started. Resetting the counter here makes the f<n> labels line
    // up with the "frame" values in the JSON.
    void Play(const std::string& json) {
        std::string error;
        ASSERT_TRUE(script.Parse(json, error)) << error;
        script.Play(*engine);
        played = 0;
    }
    // The counter goes up only after a frame is done, so a hook that runs inside engine->Frame()
    // reads the index of the frame in progress.
    V Run(int frames) {
        V out;
        for (int i = 0; i < frames; ++i, ++played) {
            // Clearing before each frame drops what setup code or an earlier frame left behind,
            // which would otherwise get this frame's label.
            uitest::Journal().clear();
            coretest::Journal().clear();
            engine->Frame();
            // UI events are listed before core events whatever their real order in the frame; only
            // the order within each journal can be relied on.
            for (const auto* j : {&uitest::Journal(), &coretest::Journal()})
                for (const std::string& e : *j) out.push_back("f" + std::to_string(played) + " " + e);
        }
        return out;
    }
    // Each frame's touches after input advanced: "f<n> <finger>:<phase>@x,y".
    V Touches(int frames) {
        V out;
        // The hook holds a reference to the local result, so it has to be removed before this
        // method returns.
        const int hook = engine->AddFrameHook(engine::FramePhase::Input, [&] {
            for (int i = 0; i < engine::Input::TouchCount(); ++i) {
                engine::Touch t = engine::Input::GetTouch(i);
                // Interpolated positions are rounded to whole pixels so that the strings compare
                // exactly. The phase is printed as its enum number; 2, a finger that is down but
                // did not move, also turns up in the tests below.
                out.push_back("f" + std::to_string(played) + " " + std::to_string(t.fingerId) + ":" +
                              std::to_string(static_cast<int>(t.phase)) + "@" +
                              std::to_string(std::lround(t.position.x)) + "," + std::to_string(std::lround(t.position.y)));
            }
        });
        // Only the stepping is wanted here: the hook collects the touches and the journalled
        // events are dropped.
        Run(frames);
        engine->RemoveFrameHook(hook);
        return out;
    }
    // The position is an offset from the screen centre at (640, 360), so {-200, 0} puts the middle
    // of the target at pixel (440, 360). With ids set, recorded events end in "#" and the
    // pointer's id.
    engine::GameObject* Target(const std::string& name, Vector2 pos, bool ids = false) {
        auto* img = MakeImage(CanvasObject(), name, pos, {100, 100});
        img->GetGameObject()->AddComponent<uitest::Recorder>(ids);
        return img->GetGameObject();
    }
    // A 300x300 view at the screen centre over a 300x1000 content whose top is at the view's
    // top, scrolling vertically, without inertia.
    engine::ScrollRect* MakeScrollView() {
        auto* view = MakeImage(CanvasObject(), "View", {0, 0}, {300, 300});
        auto* scroll = view->GetGameObject()->AddComponent<engine::ScrollRect>();
        content = MakeRect(view->GetGameObject(), "Content", {0, 0}, {300, 1000});
        // With anchor and pivot both at the top edge, anchoredPosition.y is 0 while the two tops
        // meet and grows as the content moves up, so tests can read the scrolled distance straight
        // from it.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        scroll->content = content;
        scroll->horizontal = false;
        scroll->inertia = false;
        // This frame runs before Play, so it does not count in the script's frame numbers.
        engine->Frame();
        return scroll;
    }

    InputScript script;
    // Null until MakeScrollView sets it; the component belongs to its game object, not to the
    // fixture.
    engine::RectTransform* content = nullptr;
    int played = 0;
};

// A script and what it brings about, frame by frame.
struct ScriptCase {
    const char* name;
    const char* json;
    V expected;
};

struct BadCase {
    const char* name;
    const char* json;
    // Compared as the whole message, not as a part of it.
    const char* error;
};

TEST(InputScript, RefusesABadScriptNamingTheEntryAndTheField) {
    // Entries are numbered from 0, and the message adds the kind once that is known to be valid.
    // Unknown fields are reported ahead of missing ones: the "positon" case also lacks "position",
    // and the drag with a "position" also lacks "from", yet both messages name the unknown field.
    const BadCase cases[] = {
        {"not an array", R"({"kind": "down"})", R"(must be a JSON array of entries, got {"kind":"down"})"},
        {"entry not an object", "[3]", "entry 0: must be an object, got 3"},
        {"no kind", R"([{"time": 0}])", R"(entry 0: "kind" is missing)"},
        {"kind not a string", R"([{"time": 0, "kind": 1}])", R"(entry 0: "kind" must be a string, got 1)"},
        {"unknown kind", R"([{"time": 0, "kind": "tap"}])",
         R"(entry 0: unknown kind "tap" (down, move, up, click, drag, wheel, focus, pause))"},
        {"both time and frame", R"([{"time": 0, "frame": 0, "kind": "click", "position": [1, 2]}])",
         R"(entry 0 ("click"): has both "time" and "frame"; give one)"},
        {"neither time nor frame", R"([{"kind": "click", "position": [1, 2]}])",
         R"(entry 0 ("click"): has neither "time" nor "frame")"},
        {"negative time", R"([{"time": -1, "kind": "click", "position": [1, 2]}])",
         R"(entry 0 ("click"): "time" must be a number of seconds, 0 or more, got -1)"},
        {"time as text", R"([{"time": "1", "kind": "click", "position": [1, 2]}])",
         R"(entry 0 ("click"): "time" must be a number of seconds, 0 or more, got "1")"},
        {"fractional frame", R"([{"frame": 1.5, "kind": "up", "position": [1, 2]}])",
         R"(entry 0 ("up"): "frame" must be a whole number, 0 or more, got 1.5)"},
        {"negative frame", R"([{"frame": -2, "kind": "up", "position": [1, 2]}])",
         R"(entry 0 ("up"): "frame" must be a whole number, 0 or more, got -2)"},
        {"no position", R"([{"frame": 0, "kind": "down"}])", R"(entry 0 ("down"): "position" is missing)"},
        {"position of one number", R"([{"frame": 0, "kind": "move", "position": [1]}])",
         R"(entry 0 ("move"): "position" must be [x, y] in screen pixels, got [1])"},
        {"position as text", R"([{"frame": 0, "kind": "move", "position": "1,2"}])",
         R"(entry 0 ("move"): "position" must be [x, y] in screen pixels, got "1,2")"},
        {"misspelt field", R"([{"frame": 0, "kind": "down", "positon": [1, 2]}])",
         R"(entry 0 ("down"): unknown field "positon")"},
        {"pointer below -1", R"([{"frame": 0, "kind": "down", "position": [1, 2], "pointer": -2}])",
         R"(entry 0 ("down"): "pointer" must be a finger id (0 or more) or -1 for the mouse, got -2)"},
        {"pointer not whole", R"([{"frame": 0, "kind": "down", "position": [1, 2], "pointer": 0.5}])",
         R"(entry 0 ("down"): "pointer" must be a finger id (0 or more) or -1 for the mouse, got 0.5)"},
        {"drag without a duration", R"([{"time": 1, "kind": "drag", "from": [0, 0], "to": [9, 9]}])",
         R"(entry 0 ("drag"): "duration" is missing)"},
        {"drag with a negative duration", R"([{"time": 1, "kind": "drag", "from": [0, 0], "to": [9, 9], "duration": -0.5}])",
         R"(entry 0 ("drag"): "duration" must be a number of seconds, 0 or more, got -0.5)"},
        {"drag without an end", R"([{"time": 1, "kind": "drag", "from": [0, 0], "duration": 1}])",
         R"(entry 0 ("drag"): "to" is missing)"},
        {"drag with a position", R"([{"time": 1, "kind": "drag", "position": [0, 0], "to": [1, 1], "duration": 1}])",
         R"(entry 0 ("drag"): unknown field "position")"},
        {"wheel without a delta", R"([{"frame": 3, "kind": "wheel", "position": [1, 2]}])",
         R"(entry 0 ("wheel"): "delta" is missing)"},
        {"wheel delta as a number", R"([{"frame": 3, "kind": "wheel", "position": [1, 2], "delta": -1}])",
         R"(entry 0 ("wheel"): "delta" must be [x, y] wheel steps, got -1)"},
        {"wheel with a pointer", R"([{"frame": 3, "kind": "wheel", "position": [1, 2], "delta": [0, 1], "pointer": 1}])",
         R"(entry 0 ("wheel"): unknown field "pointer")"},
        {"focus without a value", R"([{"frame": 3, "kind": "focus"}])", R"(entry 0 ("focus"): "value" is missing)"},
        {"pause with a number", R"([{"frame": 3, "kind": "pause", "value": 1}])",
         R"(entry 0 ("pause"): "value" must be true or false, got 1)"},
        {"the second entry", R"([{"frame": 0, "kind": "focus", "value": false}, {"frame": 1, "kind": "focus"}])",
         R"(entry 1 ("focus"): "value" is missing)"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript script;
        std::string error;
        // A good script goes in first, so that the empty entry list after the refusal shows that
        // Parse cleared it; a fresh object would be empty anyway.
        ASSERT_TRUE(script.Parse(R"([{"frame": 0, "kind": "pause", "value": true}])", error)) << error;
        EXPECT_FALSE(script.Parse(c.json, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.Entries().empty()) << "a refused script keeps nothing of the one before";
    }
}

TEST(InputScript, LoadNamesTheFileInItsErrors) {
    gh::test::TempDir dir{"inputscript"};
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Load(dir.Path("missing.json"), error));
    EXPECT_NE(error.find(dir.Path("missing.json")), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // The newline puts the point where the text breaks off on the second line, which the parser's
    // message has to mention.
    const std::string broken = dir.Write("broken.json", "[{\"frame\": 0,\n \"kind\": \"down\",");
    EXPECT_FALSE(script.Load(broken, error));
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the path.
    EXPECT_EQ(error.rfind(broken + ": not valid JSON: ", 0), 0u) << error;
    EXPECT_NE(error.find("line 2"), std::string::npos) << "the parser's place in the file: " << error;
    const std::string good = dir.Write("good.json", R"([{"time": 0.5, "kind": "click", "position": [10, 20], "pointer": 2}])");
    ASSERT_TRUE(script.Load(good, error)) << error;
    ASSERT_EQ(script.Entries().size(), 1u);
    const InputScript::Entry& e = script.Entries()[0];
    EXPECT_EQ(e.kind, InputScript::Kind::Click);
    EXPECT_EQ(e.time, 0.5);
    // The entry gave a time, so its frame must read as unset.
    EXPECT_FALSE(e.frame);
    EXPECT_EQ(e.pointer, 2);
    EXPECT_EQ(e.position, Vector2(10, 20));
}

TEST_F(InputScriptTest, PressesAndReleasesReachAButtonInTheirFrames) {
    // A click presses in its own frame and releases in the next, so the button sees both states. A
    // lifted finger also leaves the button, while the mouse goes on hovering; that case comes
    // last, so no later case starts with the pointer already over the button.
    const ScriptCase cases[] = {
        {"down and up", R"([{"frame": 1, "kind": "down", "position": [650, 365]},
                            {"frame": 3, "kind": "up", "position": [650, 365]}])",
         {"f1 Ok:enter", "f1 Ok:down", "f3 Ok:up", "f3 Ok:click", "f3 Ok:exit"}},
        {"click", R"([{"frame": 2, "kind": "click", "position": [650, 365], "pointer": 3}])",
         {"f2 Ok:enter", "f2 Ok:down", "f3 Ok:up", "f3 Ok:click", "f3 Ok:exit"}},
        {"mouse click", R"([{"frame": 0, "kind": "click", "position": [650, 365], "pointer": -1}])",
         {"f0 Ok:enter", "f0 Ok:down", "f1 Ok:up", "f1 Ok:click"}},  // the mouse stays over it
    };
    // Centred at (640, 360), the button covers x 590 to 690 and y 340 to 380, which takes in the
    // scripts' point (650, 365).
    auto* go = MakeImage(CanvasObject(), "Ok", {0, 0}, {100, 40})->GetGameObject();
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<uitest::Recorder>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The button and its listener are shared by the cases, so the count has to restart for
        // each.
        clicks = 0;
        Play(c.json);
        EXPECT_EQ(Run(5), c.expected);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(script.IsFinished());
    }
}

TEST_F(InputScriptTest, DragMovesEveryFrameAlongTheLineThenReleases) {
    // Touches as finger:phase@x,y (0 began, 1 moved, 3 ended).
    const ScriptCase cases[] = {
        {"over three frames", R"([{"frame": 1, "kind": "drag", "from": [0, 0], "to": [60, 30], "duration": 0.05}])",
         {"f1 0:0@0,0", "f2 0:1@20,10", "f3 0:1@40,20", "f4 0:1@60,30", "f5 0:3@60,30"}},
        {"at once", R"([{"time": 0, "kind": "drag", "from": [5, 5], "to": [60, 30], "duration": 0}])",
         {"f0 0:0@5,5", "f1 0:1@60,30", "f2 0:3@60,30"}},
    };
    // At 60 frames a second 0.05 s is three frames, so (60, 30) is covered in steps of (20, 10).
    // The press comes in the frame before the first step and the release in the frame after the
    // last. A zero duration still takes one move, giving press, move and release in three
    // successive frames.
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.json);
        EXPECT_EQ(Touches(7), c.expected);
        EXPECT_TRUE(script.IsFinished());
    }
}

TEST_F(InputScriptTest, DragScrollsAScrollViewsContent) {
    MakeScrollView();
    // 200 px up in six frames of 33.3 px: the drag begins at the first move, past the 10 px
    // threshold, and the content follows from there.
    Play(R"([{"frame": 0, "kind": "drag", "from": [640, 360], "to": [640, 560], "duration": 0.1}])");
    // The press, six moves and the release fill frames 0 to 7; without inertia the remaining two
    // change nothing.
    Run(10);
    // The first step of 33.3 px only starts the drag, which leaves five steps, or 166.7 px. The
    // content can travel 1000 - 300 = 700 px, so its end is not reached.
    EXPECT_NEAR(content->anchoredPosition.y, 200 - 200.0f / 6, 0.05f);
}

TEST_F(InputScriptTest, WheelStepsScrollTheViewUnderThePoint) {
    MakeScrollView()->scrollSensitivity = 40;
    // The view covers x 490 to 790 and y 210 to 510, so the third point lies outside it. At 40 px
    // a step, -1 moves the content up by 40 and -0.5 by another 20, which makes 60.
    Play(R"([{"frame": 0, "kind": "wheel", "position": [640, 360], "delta": [0, -1]},
             {"frame": 2, "kind": "wheel", "position": [640, 360], "delta": [0, -0.5]},
             {"frame": 4, "kind": "wheel", "position": [100, 100], "delta": [0, -1]}])");
    // Steps frames 0 and 1; the next call plays frame 2 alone, and the last one frames 3 to 5,
    // which include the wheel at frame 4.
    Run(2);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 40) << "one step down shows what is below";
    Run(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 60);
    Run(3);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 60) << "a wheel outside the view leaves it";
}

TEST_F(InputScriptTest, TwoFingersDragTwoObjectsAtOnce) {
    Target("A", {-200, 0}, true);
    Target("B", {200, 0}, true);
    Play(R"([{"frame": 0, "kind": "drag", "from": [440, 360], "to": [440, 400], "duration": 0.02, "pointer": 0},
             {"frame": 0, "kind": "drag", "from": [840, 360], "to": [840, 320], "duration": 0.02, "pointer": 1}])");
    // 0.02 s: a move part of the way in the first frame after the press, to the end in the
    // second, the release in the third.
    EXPECT_EQ(Run(5), (V{"f0 A:enter#0", "f0 A:down#0", "f0 B:enter#1", "f0 B:down#1",
                         "f1 A:begin#0", "f1 A:drag#0", "f1 B:begin#1", "f1 B:drag#1",
                         "f2 A:drag#0", "f2 B:drag#1",
                         "f3 A:up#0", "f3 A:drop#0", "f3 A:end#0", "f3 A:exit#0",
                         "f3 B:up#1", "f3 B:drop#1", "f3 B:end#1", "f3 B:exit#1"}));
}

TEST_F(InputScriptTest, TimesFireInTheFirstFrameThatReachesThemCountedFromPlay) {
    engine->RunFrames(10);   // time and frames count from Play, not from the engine's start
    engine::Time::SetTimeScale(0.5f);  // input keeps to unscaled time
    // One finger per entry; each finger's first frame is when its entry fired.
    Play(R"([{"time": 0,     "kind": "down", "position": [1, 1], "pointer": 0},
             {"time": 0.05,  "kind": "down", "position": [1, 1], "pointer": 1},
             {"time": 0.051, "kind": "down", "position": [1, 1], "pointer": 2},
             {"frame": 0,    "kind": "down", "position": [1, 1], "pointer": 3},
             {"frame": 4,    "kind": "down", "position": [1, 1], "pointer": 4}])");
    V began;
    // No finger is released, so each is listed again in every later frame. Keeping phase 0 leaves
    // just its first appearance, and cutting at the colon reduces "f2 1:0@1,1" to "f2 1".
    for (const std::string& t : Touches(6))
        if (t.find(":0@") != std::string::npos) began.push_back(t.substr(0, t.find(':')));
    EXPECT_EQ(began, (V{"f0 0", "f0 3", "f2 1", "f3 2", "f4 4"}))
        << "at 60 frames a second, 0.05 s is reached in the third frame";
}

TEST_F(InputScriptTest, FocusAndPauseReachComponentsInFileOrderWithinAFrame) {
    GameObject::Create("Listener")->AddComponent<coretest::Probe>("P");
    // The 0.02 s entry falls due in frame 1, as that frame reaches 0.033 s, so it shares the frame
    // with the pause and follows it as in the file.
    Play(R"([{"frame": 1,   "kind": "pause", "value": true},
             {"time": 0.02, "kind": "focus", "value": false},
             {"frame": 3,   "kind": "focus", "value": true},
             {"frame": 3,   "kind": "pause", "value": false}])");
    // The probe's other events are filtered out, so only focus and pause calls are compared.
    V got;
    for (const std::string& e : Run(5))
        if (e.find("Focus") != std::string::npos || e.find("Pause") != std::string::npos) got.push_back(e);
    EXPECT_EQ(got, (V{"f1 P:Pause1", "f1 P:Focus0", "f3 P:Focus1", "f3 P:Pause0"}));
    EXPECT_TRUE(engine->HasFocus());
    EXPECT_FALSE(engine->IsPaused());
}

TEST_F(InputScriptTest, PointerStatesTheScriptDoesNotHoldAreSkippedWithAWarning) {
    // An entry without "pointer" uses finger 0. Only the down and the first up take effect: the
    // move names a finger that is not down, the click finds finger 0 already pressed, and the
    // second up comes after the release.
    Play(R"([{"frame": 0, "kind": "move", "position": [5, 5], "pointer": 1},
             {"frame": 0, "kind": "down", "position": [5, 5]},
             {"frame": 1, "kind": "click", "position": [9, 9]},
             {"frame": 2, "kind": "up", "position": [5, 5]},
             {"frame": 3, "kind": "up", "position": [5, 5]}])");
    // In f1 the finger is still at (5, 5) and stationary, so the skipped click did not move it to
    // (9, 9).
    EXPECT_EQ(Touches(5), (V{"f0 0:0@5,5", "f1 0:2@5,5", "f2 0:3@5,5"}));
    EXPECT_TRUE(log.Contains(R"(input script: entry 0 ("move"): pointer 1 is not down; skipped)", engine::LogType::Warning));
    EXPECT_TRUE(log.Contains(R"(input script: entry 2 ("click"): pointer 0 is already down; skipped)"));
    EXPECT_TRUE(log.Contains(R"(input script: entry 4 ("up"): pointer 0 is not down; skipped)"));
}

TEST_F(InputScriptTest, StopInjectsNothingMore) {
    Play(R"([{"frame": 0, "kind": "drag", "from": [0, 0], "to": [90, 0], "duration": 0.05},
             {"frame": 2, "kind": "down", "position": [1, 1], "pointer": 1}])");
    // Frame 0 presses and frame 1 makes the first of three 30 px moves, so the drag is stopped
    // part of the way.
    Run(2);
    EXPECT_FALSE(script.IsFinished());
    script.Stop();
    EXPECT_TRUE(script.IsFinished());
    // No release is injected by Stop, so finger 0 remains down, and finger 1, due in frame 2,
    // never appears.
    EXPECT_EQ(Touches(3), (V{"f2 0:2@30,0", "f3 0:2@30,0", "f4 0:2@30,0"})) << "the finger stays where it was";
}

}  // namespace
