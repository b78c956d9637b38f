// TimeEvent: one-shot and repeating timers on the virtual clock, from scripts.
#include "script/TimeEvent.h"

#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "script/ScriptHostFixture.h"

namespace {

// The scripts count their callbacks in the globals n and m, which Int reads back; the timers hang
// on the component te.
class TimeEventTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", "function main() end"}});
        ASSERT_EQ(Run("go = GameObject('Timers'); te = go:AddComponent(TimeEvent); n = 0; m = 0"), "");
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        // The time scale is static, so it is restored even when a test leaves it at 0.
        engine::Time::SetTimeScale(1);
        ScriptHostFixture::TearDown();
    }
    std::int64_t Int(const std::string& e) { return Eval(e).AsInt(-1); }
};

TEST_F(TimeEventTest, AddWithNoDelayRunsBeforeItReturnsAndOtherwiseOnceAfterTheDelay) {
    // The copy in before is taken in the same chunk, with no frame in between, so it proves that
    // the callback ran inside Add.
    ASSERT_EQ(Run("te:Add(0, function() n = n + 1 end); before = n"), "");
    EXPECT_EQ(Int("before"), 1);
    ASSERT_EQ(Run("te:Add(0.5, function() m = m + 1 end)"), "");
    engine->RunFor(0.45);
    EXPECT_EQ(Int("m"), 0);
    engine->RunFor(0.1);
    EXPECT_EQ(Int("m"), 1);
    // Two more seconds without another call show that the timer fires once.
    engine->RunFor(2);
    EXPECT_EQ(Int("m"), 1);
    EXPECT_EQ(Int("n"), 1);
}

TEST_F(TimeEventTest, AddLoopRunsAtOnceThenEveryPeriod) {
    // The period comes first, then the initial delay: one call at once, then at 1, 2 and 3 s,
    // makes four.
    ASSERT_EQ(Run("te:AddLoop(1, 0, function() n = n + 1 end)"), "");
    EXPECT_EQ(Int("n"), 1);
    engine->RunFor(3.05);
    EXPECT_EQ(Int("n"), 4);
}

TEST_F(TimeEventTest, TimeScaleZeroPausesTimers) {
    ASSERT_EQ(Run("te:AddLoop(0.5, 0.5, function() n = n + 1 end)"), "");
    engine::Time::SetTimeScale(0);
    // At scale 0 none of these three seconds counts towards the first half second.
    engine->RunFor(3);
    EXPECT_EQ(Int("n"), 0);
    engine::Time::SetTimeScale(1);
    engine->RunFor(0.55);
    EXPECT_EQ(Int("n"), 1);
}

TEST_F(TimeEventTest, DestroyingTheObjectEndsEveryTimerWithoutAnotherCall) {
    // The second timer is due at 1 s, after the object is gone, so m must stay 0.
    ASSERT_EQ(Run("te:AddLoop(0.2, 0, function() n = n + 1 end); te:Add(1, function() m = m + 1 end)"), "");
    engine->RunFor(0.5);
    std::int64_t sofar = Int("n");
    ASSERT_EQ(Run("Object.Destroy(go)"), "");
    engine->RunFor(2);
    EXPECT_EQ(Int("n"), sofar);
    EXPECT_EQ(Int("m"), 0);
}

TEST_F(TimeEventTest, AFailingCallbackIsLoggedAndStopsOnlyItsOwnTimer) {
    ASSERT_EQ(Run("te:AddLoop(0.2, 0, function() n = n + 1; error('boom') end);"
                  "te:AddLoop(0.2, 0, function() m = m + 1 end)"),
              "");
    // The first loop counts before it raises, so n stays at 1. The other runs at once and then
    // about every 0.2 s; the bound of 5 leaves room for one late frame.
    engine->RunFor(1.05);
    EXPECT_EQ(Int("n"), 1);
    EXPECT_GE(Int("m"), 5);
    EXPECT_TRUE(log.Contains("boom", engine::LogType::Exception)) << log.Dump();
}

}  // namespace
