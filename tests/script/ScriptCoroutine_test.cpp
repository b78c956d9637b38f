// Script coroutines on the virtual clock: every wait kind, owner deactivation and destruction,
// errors, stopping.
#include "script/ScriptCoroutine.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "script/ScriptAsyncOperation.h"
#include "script/ScriptHostFixture.h"
#include "script/lua/ClassRegistry.h"

namespace {

// An operation the test finishes by hand.
struct ManualOperation final : engine::AsyncOperation {
    // The test flips this through its own pointer to the operation; the waiting coroutine notices
    // at its next check.
    bool done = false;
    bool IsDone() const override { return done; }
};

// Lua globals carry the state between the C++ checks and the scripts: owner is the component that
// runs the coroutines, n marks how far one has got, flag feeds the predicate waits, and co is the
// handle from the latest StartWaiting.
class ScriptCoroutineTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", "function main() end"}});
        // Must follow Start, because Run uses the script runtime that LuaMgr has once it is ready.
        ASSERT_EQ(Run("go = GameObject('Co'); owner = go.transform; n = 0; flag = false"), "");
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        // The time scale is static and outlives the engine, so a test that stops early at scale 0
        // would otherwise freeze the timers of the next one.
        engine::Time::SetTimeScale(1);
        ScriptHostFixture::TearDown();
    }
    // The default of -1 is a value no script here sets, so an n that is not an integer fails the
    // comparison.
    std::int64_t N() { return Eval("n").AsInt(-1); }
    // Starts a coroutine that sets n = 1, yields `wait`, then sets n = 2.
    void StartWaiting(const std::string& wait) {
        // The wait is pasted in as Lua source, so its object is built inside the coroutine during
        // the first step.
        ASSERT_EQ(Run("co = owner:StartCoroutine(function() n = 1; coroutine.yield(" + wait + "); n = 2 end)"), "");
        ASSERT_EQ(N(), 1) << "the first step runs inside StartCoroutine";
    }
};

TEST_F(ScriptCoroutineTest, EveryWaitResumesWhenItsConditionIsMetAndNotBefore) {
    struct Case {
        const char* wait;
        float timeScale;
        std::function<void(engine::Engine&)> notYet;  // the wait is not over after this
        std::function<void(engine::Engine&)> then;    // and is over after this
    };
    // The half-second waits are checked at 0.45 s and again at 0.55 s. The margin of 0.05 s on
    // both sides means no frame has to land exactly on 0.5.
    const Case cases[] = {
        {"nil", 1, [](engine::Engine&) {}, [](engine::Engine& e) { e.RunFrames(1); }},
        {"WaitForSeconds(0.5)", 1, [](engine::Engine& e) { e.RunFor(0.45); }, [](engine::Engine& e) { e.RunFor(0.1); }},
        // Scaled time stands still at time scale 0; real time does not.
        {"WaitForSeconds(0.5)", 0, [](engine::Engine& e) { e.RunFor(2); },
         [](engine::Engine& e) {
             // The two seconds at scale 0 counted for nothing, so the whole half second is still
             // owed when the scale returns to 1.
             engine::Time::SetTimeScale(1);
             e.RunFor(0.55);
         }},
        {"WaitForSecondsRealtime(0.5)", 0, [](engine::Engine& e) { e.RunFor(0.45); },
         [](engine::Engine& e) { e.RunFor(0.1); }},
        {"WaitForFixedUpdate()", 1, [](engine::Engine&) {},
         [](engine::Engine& e) { e.RunFor(engine::Time::fixedDeltaTime * 2); }},
        {"WaitForEndOfFrame()", 1, [](engine::Engine&) {}, [](engine::Engine& e) { e.RunFrames(1); }},
        {"WaitUntil(function() return flag end)", 1, [](engine::Engine& e) { e.RunFrames(3); },
         [this](engine::Engine& e) {
             // Three frames have already polled a false condition; one more frame is enough once
             // the flag changes.
             ASSERT_EQ(Run("flag = true"), "");
             e.RunFrames(1);
         }},
        {"WaitWhile(function() return not flag end)", 1, [](engine::Engine& e) { e.RunFrames(3); },
         [this](engine::Engine& e) {
             ASSERT_EQ(Run("flag = true"), "");
             e.RunFrames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        // The WaitUntil case leaves flag true, which would end the following WaitWhile at its
        // first check.
        ASSERT_EQ(Run("n = 0; flag = false"), "");
        // Set before the coroutine starts, so the wait begins under the case's own scale.
        engine::Time::SetTimeScale(c.timeScale);
        StartWaiting(c.wait);
        c.notYet(*engine);
        EXPECT_EQ(N(), 1);
        // The default is the opposite of the expected answer, here and below, so a result that is
        // not a boolean cannot pass.
        EXPECT_TRUE(Eval("co.isRunning").AsBool(false));
        c.then(*engine);
        EXPECT_EQ(N(), 2);
        EXPECT_FALSE(Eval("co.isRunning").AsBool(true));
        engine::Time::SetTimeScale(1);
    }
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0) << log.Dump();
}

TEST_F(ScriptCoroutineTest, AYieldedAsyncOperationResumesOnceItIsDone) {
    // Shared with the wrapper pushed below, so the test can still reach done after the script side
    // has the object.
    auto op = std::make_shared<ManualOperation>();
    auto& rt = *host::LuaMgr::Inst().scriptRuntime;
    rt.Classes().PushObject(L(), new host::ScriptAsyncOperation(op), nullptr, true);
    lua_setglobal(L(), "op");
    StartWaiting("op");
    // Five idle frames show that passing time alone does not end the wait.
    engine->RunFrames(5);
    EXPECT_EQ(N(), 1);
    op->done = true;
    engine->RunFrames(1);
    EXPECT_EQ(N(), 2);
}

TEST_F(ScriptCoroutineTest, ArgumentsReachTheFunctionAndWaitObjectsCanBeYieldedAgain) {
    // One wait object is built outside the loop and yielded three times, so each yield has to time
    // its own 0.25 s rather than find the wait already over.
    ASSERT_EQ(Run("local w = WaitForSeconds(0.25)\n"
                  "owner:StartCoroutine(function(a, b) for i = 1, 3 do coroutine.yield(w); n = n + a end; s = b end, 10, 'x')"),
              "");
    // Resumes fall at about 0.25 s and 0.5 s, giving n = 10 + 10. The third, near 0.75 s, makes 30
    // and lets the loop end, after which s receives the second argument.
    engine->RunFor(0.55);
    EXPECT_EQ(N(), 20);
    engine->RunFor(0.25);
    EXPECT_EQ(N(), 30);
    EXPECT_EQ(Eval("s").AsString(), "x");
}

TEST_F(ScriptCoroutineTest, DeactivatingOrDestroyingTheOwnerEndsItForGood) {
    const char* endings[] = {"go:SetActive(false)", "Object.Destroy(go)", "Object.Destroy(owner)"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        // Each ending ruins its object, so every round builds a new one. The owner is an added
        // component rather than the transform, so that the last ending can destroy the component
        // and leave the object in place.
        ASSERT_EQ(Run("n = 0; go = GameObject('Co'); owner = go:AddComponent(TimeEvent)"), "");
        StartWaiting("WaitForSeconds(0.5)");
        ASSERT_EQ(Run(ending), "");
        // Twice the length of the wait: a coroutine that was still alive would have set n to 2 by
        // now.
        engine->RunFor(1);
        EXPECT_EQ(N(), 1);
        // Of the three endings, deactivation is the one that can be undone, so it alone needs the
        // check for a late resume.
        if (std::string(ending) == "go:SetActive(false)") {
            ASSERT_EQ(Run("go:SetActive(true)"), "");
            engine->RunFor(1);
            EXPECT_EQ(N(), 1) << "re-activation does not resume it";
        }
        EXPECT_FALSE(Eval("co.isRunning").AsBool(true));
    }
    // An inactive object runs none.
    ASSERT_EQ(Run("go = GameObject('Off'); go:SetActive(false)"), "");
    // An error is expected here, so the message must not be empty. The n left at 1 from the last
    // round shows that not even the first step ran.
    EXPECT_NE(Run("go.transform:StartCoroutine(function() n = 5 end)"), "");
    EXPECT_EQ(N(), 1);
}

TEST_F(ScriptCoroutineTest, AnErrorIsLoggedWithItsTracebackAndEndsThatCoroutineOnly) {
    struct Case {
        const char* body;
        const char* logged;
    };
    // The three failures arise in different places: in the body after a resume, at the yield of an
    // unsupported value, and in a predicate called while the coroutine is suspended.
    const Case cases[] = {
        {"coroutine.yield(nil); error('boom')", "boom"},
        {"coroutine.yield(3)", "a coroutine yielded number"},
        {"coroutine.yield(WaitUntil(function() error('bad condition') end))", "bad condition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A healthy coroutine on the same owner counts frames in m, which shows whether the
        // failure beside it disturbs the others.
        ASSERT_EQ(Run("n = 0; m = 0\n"
                      "owner:StartCoroutine(function() while true do coroutine.yield(); m = m + 1 end end)\n"
                      "bad = owner:StartCoroutine(function() " +
                      std::string(c.body) + "; n = 99 end)"),
                  "");
        engine->RunFrames(3);
        bool traced = false;
        // Run names its chunks "test", so finding "test:" in the trace proves that it covers the
        // script's own frames.
        for (const auto& e : log.entries())
            if (e.type == engine::LogType::Exception && e.message.find(c.logged) != std::string::npos)
                traced = e.stackTrace.find("stack traceback") != std::string::npos &&
                         e.stackTrace.find("test:") != std::string::npos;
        EXPECT_TRUE(traced) << "logged with the coroutine's traceback\n" << log.Dump();
        // The assignment of 99 follows the failing statement and must never be reached.
        EXPECT_EQ(N(), 0);
        EXPECT_FALSE(Eval("bad.isRunning").AsBool(true));
        EXPECT_GE(Eval("m").AsInt(0), 2) << "the other coroutine goes on";
        // Without this the counter from this case would go on adding to m in the next one.
        ASSERT_EQ(Run("owner:StopAllCoroutines()"), "");
    }
}

TEST_F(ScriptCoroutineTest, StopCoroutineAndStopAllCoroutinesEndOnlyScriptCoroutinesOfThatComponent) {
    // Each counter loops for ever and adds one to the global named by its key per resume, so a
    // total equals the number of frames that coroutine lived through.
    ASSERT_EQ(Run("other = GameObject('Other').transform; a = 0; b = 0; c = 0\n"
                  "local function count(k) return function() while true do coroutine.yield(); _G[k] = _G[k] + 1 end end end\n"
                  "ca = owner:StartCoroutine(count('a')); cb = owner:StartCoroutine(count('b'))\n"
                  "cc = other:StartCoroutine(count('c'))"),
              "");
    engine->RunFrames(2);
    ASSERT_EQ(Run("owner:StopCoroutine(ca)"), "");
    engine->RunFrames(2);
    // The first counter stopped after two frames while its neighbour on the same component ran for
    // four.
    EXPECT_EQ(Eval("a").AsInt(0), 2);
    EXPECT_EQ(Eval("b").AsInt(0), 4);
    ASSERT_EQ(Run("owner:StopAllCoroutines()"), "");
    engine->RunFrames(2);
    EXPECT_EQ(Eval("b").AsInt(0), 4);
    // The other component's counter saw all six frames, so stopping everything on owner did not
    // touch it.
    EXPECT_EQ(Eval("c").AsInt(0), 6);
    EXPECT_FALSE(Eval("cb.isRunning").AsBool(true));
    EXPECT_TRUE(Eval("cc.isRunning").AsBool(false));
}

}  // namespace
