/*
 * Calls Lua methods from C++ through a function handle and a table handle, the table being passed
 * as self. MethodCallCache is compared with the uncached CallMethod: both return false when the
 * call fails or the handles are no longer usable, and Lua errors go to the log. Balanced stack
 * checks guard against values left behind.
 */
#include "script/MethodCall.h"

#include <gtest/gtest.h>

#include <memory>

#include "script/lua/LuaFixture.h"

namespace gh::test {
namespace {

// n adds up what the methods receive, and Twice adds double, so the sum tells which function ran
// and on which table.
constexpr const char* kTables = R"(
    A = { n = 0 }
    function A:Update(dt) self.n = self.n + dt end
    function A:Twice(dt) self.n = self.n + 2 * dt end
    function A:Fail(dt) error('update failed') end
)";

class MethodCallTest : public LuaFixture {
protected:
    void SetUp() override { ASSERT_TRUE(rt.DoString(kTables)); }
    double N() { return Eval("A.n").AsNumber(); }
    // Fetches a new handle on every call, so tests can swap functions between calls.
    script::ScriptFunction Fn(const char* name) { return rt.GetGlobalTable("A").GetFunction(name); }
};

TEST_F(MethodCallTest, CachedCallsFollowAReplacedFunctionOrTable) {
    host::MethodCallCache cache;
    script::ScriptTable a = rt.GetGlobalTable("A");
    script::ScriptFunction update = Fn("Update");
    EXPECT_TRUE(cache.Call(update, a, 1));
    EXPECT_TRUE(cache.Call(update, a, 1));
    EXPECT_EQ(N(), 2);
    // Handles replaced between calls are picked up, even if a new handle lands where the old
    // one was freed.
    update = Fn("Twice");
    EXPECT_TRUE(cache.Call(update, a, 1));
    // Two Update calls made 2 and Twice adds another 2. Table B then starts from 0, so it ends at
    // 2.
    EXPECT_EQ(N(), 4);
    ASSERT_TRUE(rt.DoString("B = { n = 0 }"));
    a = rt.GetGlobalTable("B");
    EXPECT_TRUE(cache.Call(update, a, 1));
    EXPECT_EQ(Eval("B.n").AsNumber(), 2);
    EXPECT_FALSE(cache.Call(script::ScriptFunction(), a, 1)) << "an empty handle calls nothing";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(MethodCallTest, ErrorsAreLoggedWithTheirTraceback) {
    host::MethodCallCache cache;
    const script::ScriptTable a = rt.GetGlobalTable("A");
    const script::ScriptFunction fail = Fn("Fail");
    // Two rounds with one cached and one plain call give four log lines; the second round repeats
    // the failure with a cache that has already been used.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(cache.Call(fail, a, 1));
        EXPECT_FALSE(host::CallMethod(fail, a, 1));
    }
    EXPECT_EQ(log.CountContaining("update failed"), 4);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().type, engine::LogType::Exception);
    EXPECT_NE(log.entries().back().stackTrace.find("stack traceback"), std::string::npos) << log.Dump();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(MethodCallTest, NothingIsCalledOnceTheRuntimeIsClosed) {
    auto other = std::make_unique<script::LuaRuntime>();
    ASSERT_TRUE(other->DoString("C = { n = 0 } function C:Update(dt) self.n = self.n + dt end"));
    const script::ScriptTable c = other->GetGlobalTable("C");
    const script::ScriptFunction update = c.GetFunction("Update");
    host::MethodCallCache cache;
    EXPECT_TRUE(cache.Call(update, c, 1));
    other->Close();
    EXPECT_FALSE(cache.Call(update, c, 1));
    // A runtime opened afterwards (possibly at the same address) does not revive the handles.
    other = std::make_unique<script::LuaRuntime>();
    EXPECT_FALSE(cache.Call(update, c, 1));
    EXPECT_FALSE(host::CallMethod(update, c, 1));
    // Handles of two runtimes never mix.
    EXPECT_FALSE(cache.Call(Fn("Update"), c, 1));
    // A's Update was paired with a table from the other runtime, and the untouched sum shows that
    // it never ran.
    EXPECT_EQ(N(), 0);
}

}  // namespace
}  // namespace gh::test
