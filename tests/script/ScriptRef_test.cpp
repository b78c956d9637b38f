/*
 * Exercises the C++ handles to Lua tables and functions, and the value type that carries data
 * across. A setup script builds a prototype and three tables that resolve names differently, and
 * most tests then work through the handle obj. A call returns a status beside its value, which
 * lets the tests tell a missing name, a failed call and a closed runtime apart. Several tests end
 * by checking that the Lua stack is empty, since a handle must leave nothing behind on it. The
 * conversion test at the end needs no runtime.
 */
#include "script/ScriptRef.h"

#include <gtest/gtest.h>

#include "script/lua/LuaFixture.h"
#include "script/lua/TestClasses.h"

namespace gh::test {
namespace {

using Status = script::ScriptResult::Status;

class ScriptTableTest : public LuaFixture {
protected:
    void SetUp() override {
        // The round-trip test stores a Shape in a table, which needs its class registered in this
        // state.
        RegisterShapes(L);
        // obj finds its methods in Class through __index, dyn makes up a function for whatever key
        // is asked, and bad raises an error during the lookup itself.
        ASSERT_TRUE(rt.DoString(R"(
            Class = {}
            Class.__index = Class
            function Class:Update(dt) self.total = (self.total or 0) + dt return self.total end
            function Class.Plain(a, b) return a .. b end
            function Class:Who() return self end
            function Class:Fail() error('update failed') end
            obj = setmetatable({ tag = 'o' }, Class)
            dyn = setmetatable({}, { __index = function(t, k) return function(self, x) return k .. x end end })
            bad = setmetatable({}, { __index = function() error('index exploded') end })
        )"));
        obj = rt.GetGlobalTable("obj");
        ASSERT_TRUE(obj.IsValid());
    }
    script::ScriptTable obj;
};

TEST_F(ScriptTableTest, MethodStyleAndPlainCalls) {
    // Call passes the table as self, so the total persists between calls: 0 + 0.5, then 0.5 + 1 =
    // 1.5.
    EXPECT_EQ(obj.Call("Update", 0.5).value.AsNumber(), 0.5);
    EXPECT_EQ(obj.Call("Update", 1).value.AsNumber(), 1.5);
    EXPECT_EQ(obj.Get("total").AsNumber(), 1.5);
    // CallPlain adds no self, so 'a' lands in the first parameter; Lua's concatenation turns the
    // integer 1 into text.
    EXPECT_EQ(obj.CallPlain("Plain", "a", 1).value.AsString(), "a1");
    EXPECT_TRUE(obj.Call("Who").value.AsTable().SameAs(obj));
    // The __index function returns a closure over the key, so this joins "Any" and "x".
    EXPECT_EQ(rt.GetGlobalTable("dyn").Call("Any", "x").value.AsString(), "Anyx");
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ScriptTableTest, MissingFunctionsAreNotCalledAndErrorsAreLogged) {
    // A missing function is an ordinary outcome, told by status alone; the error count below stays
    // at zero.
    EXPECT_EQ(obj.Call("Nope").status, Status::Missing);
    EXPECT_FALSE(obj.HasFunction("Nope"));
    EXPECT_TRUE(obj.HasFunction("Update"));
    // The field exists but holds a string, so presence is not enough.
    EXPECT_FALSE(obj.HasFunction("tag"));
    EXPECT_EQ(log.ErrorCount(), 0);

    EXPECT_EQ(obj.Call("Fail").status, Status::Failed);
    EXPECT_TRUE(log.Contains("update failed", engine::LogType::Exception)) << log.Dump();
    auto entries = log.entries();
    EXPECT_NE(entries.back().stackTrace.find("stack traceback"), std::string::npos);

    // The name resolves to a string, so this counts as a failed call and not as a missing
    // function.
    EXPECT_EQ(obj.Call("tag").status, Status::Failed);  // not callable
    // The lookup raised before it gave a function, so the status is Missing, yet the error is
    // still logged.
    EXPECT_EQ(rt.GetGlobalTable("bad").Call("X").status, Status::Missing);
    EXPECT_TRUE(log.Contains("index exploded"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// A handle remembers where its last called name led; each call must still see the table as
// it is now: an own field set or cleared, a new metatable, another name in between, a name
// held in another buffer.
TEST_F(ScriptTableTest, RepeatedCallsFollowTheTablesCurrentFields) {
    auto who = [&](const std::string& name) { return obj.Call(name).value.AsString(); };
    ASSERT_TRUE(rt.DoString(R"(
        function Class:Name() return 'class' end
        Other = { Name = function() return 'other' end }
        Other.__index = Other
    )"));
    EXPECT_EQ(who("Name"), "class");
    // The repeat gives the handle a chance to use what it remembered from the first call.
    EXPECT_EQ(who("Name"), "class");
    ASSERT_TRUE(rt.DoString("obj.Name = function() return 'own' end"));
    EXPECT_EQ(who("Name"), "own");
    // The key was already present and just its value changes, so remembering that the table has
    // its own field is not enough.
    ASSERT_TRUE(rt.DoString("obj.Name = function() return 'own again' end"));
    EXPECT_EQ(who("Name"), "own again");
    // Clearing the own field must uncover the class method again.
    ASSERT_TRUE(rt.DoString("obj.Name = nil"));
    EXPECT_EQ(who("Name"), "class");
    ASSERT_TRUE(rt.DoString("setmetatable(obj, Other)"));
    EXPECT_EQ(who("Name"), "other");
    EXPECT_EQ(obj.Call("Update", 1).status, Status::Missing);  // Other has none
    // Equal characters in a newly built string must lead to the same function.
    EXPECT_EQ(who(std::string("Na") + "me"), "other");
    ASSERT_TRUE(rt.DoString("setmetatable(obj, nil)"));
    EXPECT_EQ(obj.Call("Name").status, Status::Missing);
    ASSERT_TRUE(rt.DoString("function obj.Pair() return 1, 2 end function obj.None() end"));
    EXPECT_EQ(obj.Call("Pair").value.AsInt(), 1);  // the first result
    EXPECT_TRUE(obj.Call("None").Ok());
    // A function without results still succeeds, and its value reads as nil.
    EXPECT_TRUE(obj.Call("None").value.IsNil());
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Callers pass names in buffers they reuse (a std::string assigned anew, a temporary at the same
// stack address): a name of the same length in the same buffer is another name.
TEST_F(ScriptTableTest, ANameInAReusedBufferIsLookedUpByItsCharacters) {
    ASSERT_TRUE(rt.DoString(R"(
        function Class:OnDisable() return 'disable' end
        function Class:OnDestroy() return 'destroy' end
    )"));
    std::string name = "OnDisable";
    EXPECT_EQ(obj.Call(name).value.AsString(), "disable");
    // Both names have nine characters, so the string can keep its storage: pointer and length may
    // match the previous call while the text differs.
    name = "OnDestroy";
    EXPECT_EQ(obj.Call(name).value.AsString(), "destroy");
    name = "OnDisable";
    EXPECT_EQ(obj.Call(name).value.AsString(), "disable");
}

TEST_F(ScriptTableTest, FieldsAndValuesRoundTrip) {
    Shape host;
    EXPECT_TRUE(obj.Set("n", 7));
    EXPECT_TRUE(obj.Set("f", 2.5));
    // The length of 3 is given explicitly because the text contains a zero byte, which would
    // otherwise end it after "a".
    EXPECT_TRUE(obj.Set("s", std::string("a\0b", 3)));
    EXPECT_TRUE(obj.Set("o", &host));
    EXPECT_TRUE(obj.Set(1, true));
    // Integers and floats must come back as distinct types, as Lua itself keeps them.
    EXPECT_EQ(obj.Get("n").GetType(), script::ScriptValue::Type::Int);
    EXPECT_EQ(obj.Get("n").AsInt(), 7);
    EXPECT_EQ(obj.Get("f").GetType(), script::ScriptValue::Type::Number);
    EXPECT_EQ(obj.Get("s").AsString(), std::string("a\0b", 3));
    EXPECT_EQ(obj.Get("o").AsObject(), &host);
    EXPECT_TRUE(obj.Get(1).AsBool());
    EXPECT_EQ(obj.Get("Update").GetType(), script::ScriptValue::Type::Function);  // through __index
    EXPECT_TRUE(obj.Get("missing").IsNil());
    EXPECT_EQ(Eval("obj.o.sides").AsInt(), 3);

    // The C++ object still exists in memory, but once marked destroyed the field that holds it
    // reads as nil.
    host.MarkDestroyed();
    EXPECT_TRUE(obj.Get("o").IsNil());
}

TEST_F(ScriptTableTest, HandlesBecomeInvalidWhenTheRuntimeCloses) {
    script::ScriptFunction update = obj.GetFunction("Update");
    script::ScriptTable copy = obj;
    ASSERT_TRUE(update.IsValid());
    // A function handle adds no self, so the table is passed by hand; total starts unset, hence 0
    // + 2.
    EXPECT_EQ(update.Call(obj, 2).value.AsNumber(), 2.0);
    // Closes the runtime while a table handle, its copy and a function handle are still held.
    rt.Close();
    EXPECT_FALSE(obj.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(update.IsValid());
    // From here on calls report Invalid, reads give nil and writes return false, without logging
    // an error.
    EXPECT_EQ(obj.Call("Update", 1).status, Status::Invalid);
    EXPECT_EQ(update.Call(1).status, Status::Invalid);
    EXPECT_TRUE(obj.Get("tag").IsNil());
    EXPECT_FALSE(obj.Set("tag", 1));
    EXPECT_FALSE(obj.HasFunction("Update"));
    copy.Reset();
    update.Reset();  // releasing after close touches nothing
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ScriptTableTest, ReleasedHandlesFreeTheirRegistryReference) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    // With weak values the table does not keep its entry alive, so whatever survives a collection
    // is held from elsewhere.
    ASSERT_TRUE(rt.DoString("weak = setmetatable({}, { __mode = 'v' }) weak[1] = {}"));
    {
        // This handle is the sole strong reference to the inner table, and it goes when the scope
        // ends.
        script::ScriptTable held = rt.GetGlobalTable("weak").Get(1).AsTable();
        ASSERT_TRUE(held.IsValid());
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_FALSE(rt.GetGlobalTable("weak").Get(1).IsNil());  // the handle keeps it alive
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_TRUE(rt.GetGlobalTable("weak").Get(1).IsNil());
}

TEST(ScriptValue, Conversions) {
    EXPECT_TRUE(script::ScriptValue().IsNil());
    EXPECT_FALSE(script::ScriptValue().Truthy());
    EXPECT_FALSE(script::ScriptValue(false).Truthy());
    // Follows Lua's rule that nil and false are the only untrue values; zero is true.
    EXPECT_TRUE(script::ScriptValue(0).Truthy());
    // A float converts to an integer when it is integral; 3.5 is not, so the default comes back
    // instead of a rounded number.
    EXPECT_EQ(script::ScriptValue(3.0).AsInt(-1), 3);
    EXPECT_EQ(script::ScriptValue(3.5).AsInt(-1), -1);
    EXPECT_EQ(script::ScriptValue(std::int64_t{1} << 40).AsNumber(), 1099511627776.0);
    EXPECT_EQ(script::ScriptValue("x").AsInt(9), 9);
    // A number is not formatted as text: the wrong type yields the empty default.
    EXPECT_EQ(script::ScriptValue(5).AsString(), "");
    // Null pointers and empty handles become nil rather than a string, object or table that holds
    // nothing.
    EXPECT_EQ(script::ScriptValue(static_cast<const char*>(nullptr)).GetType(), script::ScriptValue::Type::Nil);
    EXPECT_EQ(script::ScriptValue(static_cast<Shape*>(nullptr)).GetType(), script::ScriptValue::Type::Nil);
    EXPECT_EQ(script::ScriptValue(script::ScriptTable()).GetType(), script::ScriptValue::Type::Nil);
}

}  // namespace
}  // namespace gh::test
