/*
 * Checks, through small Lua programs, how a GameFrame passes engine callbacks on to the table a
 * script gives it. Main adds the component and sets the table, the test runs frames, and the
 * global calls then shows what was invoked.
 */
#include "script/GameFrame.h"

#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class GameFrameTest : public gh::test::ScriptHostFixture {};

TEST_F(GameFrameTest, ScriptsAddItAndItCallsUpdateEveryFrame) {
    Start({{"Main", R"(
        calls = {}
        local t = {}
        function t:Start() calls[#calls + 1] = 'Start' end
        function t:Update(dt) calls[#calls + 1] = string.format('%.4f', dt) end
        function t:OnDestroy() calls[#calls + 1] = 'OnDestroy' end
        function main()
            local go = GameObject('frame')
            local gf = go:AddComponent(GameFrame)
            gf.table = t
            t.gameObject = go
            holder = go
        end)"}});
    engine->RunFrames(3);
    // Start and the first Update fall in the same frame, so three frames give one Start and three
    // Updates. The step is 1/60 s, which prints as 0.0167.
    EXPECT_EQ(Eval("table.concat(calls, ',')").AsString(), "Start,0.0167,0.0167,0.0167");
    Run("Object.Destroy(holder)");
    EXPECT_EQ(Eval("calls[#calls]").AsString(), "OnDestroy");
}

TEST_F(GameFrameTest, WithoutUpdateOrTableNothingIsCalled) {
    Start({{"Main", R"(
        calls = 0
        local noUpdate = {Start = function() calls = calls + 1 end}
        function main()
            GameObject('a'):AddComponent(GameFrame).table = noUpdate
            GameObject('b'):AddComponent(GameFrame)
        end)"}});
    // Several frames are run so that an error raised on each update would show in the count.
    engine->RunFrames(5);
    EXPECT_EQ(Eval("calls").AsInt(), 1) << "Start once, no Update";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace host
