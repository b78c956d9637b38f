/*
 * Drives script::Registration, which runs lists of binding functions in order, a limited number
 * per Step, and reports progress as a fraction. Each test uses Named functions that log their name
 * in order, so the sequence that actually ran can be compared.
 */
#include "script/lua/Registration.h"

#include <gtest/gtest.h>

#include "script/lua/LuaFixture.h"

namespace gh::test {
namespace {

class RegistrationTest : public LuaFixture {
protected:
    std::vector<std::string> order;
    // The function captures this, so it must not be called after the fixture is gone.
    script::Registration::BindFunction Named(std::string name) {
        return [this, name](lua_State* S) {
            order.push_back(name);
            lua_pushinteger(S, 1);  // left on the stack on purpose: the driver cleans up
            lua_setglobal(S, name.c_str());
            // lua_setglobal has already popped the 1, so this nil is what stays behind for the
            // lua_gettop check.
            lua_pushnil(S);
        };
    }
};

TEST_F(RegistrationTest, RunsListsInOrderOverSeveralStepsWithProgress) {
    std::vector<float> progress;
    script::Registration reg(rt, {{Named("e1"), Named("e2"), Named("e3")}, {Named("u1")}, {Named("c1"), Named("c2")}},
                             [&](float p) { progress.push_back(p); });
    EXPECT_EQ(reg.Total(), 6u);
    // Four of six crosses from the first list into the second. The next step makes five, and the
    // last finds only one left and returns true.
    EXPECT_FALSE(reg.Step(4));
    EXPECT_FALSE(reg.Step(1));
    EXPECT_TRUE(reg.Step(4));
    EXPECT_TRUE(reg.Done());
    EXPECT_EQ(order, (std::vector<std::string>{"e1", "e2", "e3", "u1", "c1", "c2"}));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0], 4.0f / 6);
    EXPECT_FLOAT_EQ(progress[1], 5.0f / 6);
    EXPECT_FLOAT_EQ(progress[2], 1.0f);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(Eval("c2").AsInt(), 1);
}

TEST_F(RegistrationTest, AFailingRegistrationIsLoggedAndTheRestGoOn) {
    // The middle function throws: it counts as failed, and b still runs.
    script::Registration reg(rt, {{Named("a"), [](lua_State*) { throw std::logic_error("base missing"); }, Named("b")}});
    reg.RunAll();
    EXPECT_TRUE(reg.Done());
    EXPECT_EQ(reg.Failed(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.Contains("base missing", engine::LogType::Error)) << log.Dump();
}

TEST_F(RegistrationTest, EmptyListsAreDoneAtOnceAndAClosedRuntimeEndsIt) {
    float last = -1;
    script::Registration empty(rt, {}, [&](float p) { last = p; });
    // With nothing to run, progress is reported as 1.
    EXPECT_TRUE(empty.Step(1));
    EXPECT_FLOAT_EQ(last, 1.0f);

    script::Registration reg(rt, {{Named("x"), Named("y")}});
    reg.Step(1);
    rt.Close();
    // After Close the step reports completion without running y.
    EXPECT_TRUE(reg.Step(1));
    EXPECT_EQ(order, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace gh::test
