/*
 * Exercises calls between scripts and bound C++ members in both directions. Most cases pair a
 * piece of Lua with the text it should give, run against one script-made Shape, and cover overload
 * choice, argument conversion and error messages. Errors cross the border both ways: a C++
 * exception becomes a Lua error, and a Lua error inside a callback reaches C++ as a ScriptError.
 * The final test makes its own runtime so that it can close and destroy it while a callback into
 * it is still held.
 */
#include "script/lua/Binding.h"

#include <gtest/gtest.h>

#include "script/lua/LuaFixture.h"
#include "script/lua/TestClasses.h"
#include "script/lua/Vector3Binding.h"

namespace gh::test {
namespace {

class BindingTest : public LuaFixture {
protected:
    void SetUp() override {
        // Shape's Offset takes and returns a Vector3, so the cases need that type as well.
        script::RegisterVector3(L);
        RegisterShapes(L);
        ASSERT_EQ(Run("s = Shape()"), "");
    }
    // Looks the global up afresh each time, giving the C++ side of the object scripts call s. A
    // test must leave a Shape in that global, because the result is dereferenced and cast
    // unchecked.
    Shape& S() { return static_cast<Shape&>(*Eval("s").AsObject()); }
};

// The expected text is the whole result in the overload test and a part of the message in the
// mismatch test.
struct BindingCase {
    const char* code;
    const char* expected;
};

TEST_F(BindingTest, OverloadsByCountThenType) {
    const BindingCase cases[] = {
        {"s:Scale(2)", "20.0"},
        {"s:Scale(2, 3)", "6.0"},
        {"s:Describe(3)", "int 3"},
        {"s:Describe('x')", "string x"},
        {"s:Describe(3.0)", "int 3"},  // an integral float is an integer
        {"s:Join('a', 1, false)", "a1n"},
        {"s:Offset(Vector3(1, 2, 3)).z", "4.0"},
    };
    for (const BindingCase& c : cases) EXPECT_EQ(Text(c.code), c.expected) << c.code;
}

TEST_F(BindingTest, MismatchedCallsAreScriptErrorsNamingTheFunction) {
    // The argument count narrows the overloads first. If one candidate is left, its conversion
    // error names the bad argument, as for Scale('a'); if several share the count, as for
    // Describe(true), the message lists the types given. Calls written with a dot put their first
    // argument in the place of self.
    const BindingCase cases[] = {
        // one overload takes one argument, so its conversion names the bad one
        {"s:Scale('a')", "bad argument #1 to 'Shape.Scale' (number expected, got string)"},
        {"s:Scale(1, 2, 3)", "no overload of 'Shape.Scale' takes 3 arguments"},
        {"s:Describe(true)", "no overload of 'Shape.Describe' matches the arguments (boolean)"},
        {"s:Describe(1.5)", "no overload of 'Shape.Describe' matches the arguments (number)"},
        {"s:Join(1, 1, true)", "bad argument #1 to 'Shape.Join' (string expected, got number)"},
        {"s:Join('a', 'b', true)", "bad argument #2 to 'Shape.Join' (integer expected, got string)"},
        {"s:Join('a', 1, nil)", "bad argument #3 to 'Shape.Join' (boolean expected, got nil)"},
        {"s:Join('a', 1)", "'Shape.Join' takes 3 arguments (2 given)"},
        {"s:Join('a', 1, true, 4)", "'Shape.Join' takes 3 arguments (4 given)"},
        {"s.Join('a', 1, true)", "bad self to 'Shape.Join' (Shape expected, got string)"},
        {"s.Join()", "bad self to 'Shape.Join' (Shape expected, got no value)"},
        {"s:Offset(s)", "bad argument #1 to 'Shape.Offset' (Vector3 expected, got Shape)"},
        {"s:Link(Vector3())", "bad argument #1 to 'Shape.Link' (Shape expected, got Vector3)"},
        {"s:Link(Sealed and 1)", "bad argument #1 to 'Shape.Link' (Shape expected, got number)"},
        {"s:SetCallback(5)", "bad argument #1 to 'Shape.SetCallback' (function expected, got number)"},
        {"Shape.Count(1)", "'Shape.Count' takes 0 arguments (1 given)"},
        {"Vector3.Dot(Vector3())", "'Vector3.Dot' takes 2 arguments (1 given)"},
    };
    for (const BindingCase& c : cases) {
        // The prefix turns a bare expression such as Shape.Count(1) into a chunk that compiles.
        std::string err = Run(std::string("return ") + c.code);
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.code << " -> " << err;
        // Searching backwards from position 0 matches at the very start or not at all, so this is
        // a prefix test.
        EXPECT_EQ(err.rfind("test:1: ", 0), 0u) << "error carries the script position: " << err;
    }
}

TEST_F(BindingTest, IntegerArgumentsAreRangeChecked) {
    struct Narrow : engine::Object {};
    // The result is an int, so 255 gives 256 and shows that the largest byte arrives whole.
    script::ClassBuilder<Narrow>(L, "Narrow").Static("Byte", [](std::uint8_t b) { return int(b) + 1; });
    EXPECT_EQ(Eval("Narrow.Byte(255)").AsInt(), 256);
    // A plain cast would turn 256 into 0 and -1 into 255; both must be refused instead.
    EXPECT_NE(Run("Narrow.Byte(256)").find("bad argument #1 to 'Narrow.Byte' (integer out of range)"), std::string::npos);
    EXPECT_NE(Run("Narrow.Byte(-1)").find("integer out of range"), std::string::npos);
}

TEST_F(BindingTest, CppExceptionBecomesLuaErrorWithItsMessage) {
    // The message travels in a std::string argument: ASan checks it is freed on the way out.
    std::string err = Run("s:Fail('the shape broke down, and this message is long enough to live on the heap')");
    EXPECT_NE(err.find("the shape broke down"), std::string::npos) << err;
    // The pattern is tied to the end of the message, so a position in front of the text does not
    // matter.
    EXPECT_EQ(Eval("select(2, pcall(s.Fail, s, 'oops')):match('oops$')").AsString(), "oops");
    // The state is usable after the error and the stack is balanced.
    int top = lua_gettop(L);
    EXPECT_EQ(Eval("s:Scale(1)").AsNumber(), 10.0);
    EXPECT_EQ(lua_gettop(L), top);
    // Repeats the throw with strings of 100 characters, so that a leak or a stack slot lost per
    // error would add up.
    EXPECT_EQ(Run("for i = 1, 100 do pcall(s.Fail, s, string.rep('x', 100)) end"), "");
}

TEST_F(BindingTest, ExceptionFromAPropertyOrStaticBecomesLuaError) {
    struct Touchy : engine::Object {
        int Get() const { throw std::runtime_error("getter refused"); }
        void Set(int) { throw std::runtime_error("setter refused"); }
    };
    // Covers three more routes into C++, a getter, a setter and a static getter, with two
    // different standard exception types.
    script::ClassBuilder<Touchy>(L, "Touchy")
        .ConstructorOf<>()
        .Property("v", &Touchy::Get, &Touchy::Set)
        .StaticReadOnly("bad", []() -> int { throw std::logic_error("static refused"); });
    EXPECT_NE(Run("return Touchy().v").find("getter refused"), std::string::npos);
    EXPECT_NE(Run("Touchy().v = 1").find("setter refused"), std::string::npos);
    EXPECT_NE(Run("return Touchy.bad").find("static refused"), std::string::npos);
}

TEST_F(BindingTest, CallbackAdapterCallsTheScriptFunction) {
    ASSERT_EQ(Run("calls = {} s:SetCallback(function(n) calls[#calls + 1] = n return n * 2 end)"), "");
    // Fire hands its argument to the callback and stores what comes back: 21 * 2 = 42.
    S().Fire(21);
    EXPECT_EQ(S().result, 42);
    EXPECT_EQ(Eval("calls[1]").AsInt(), 21);
    // Assigning replaces; nil gives an empty callback.
    ASSERT_EQ(Run("s.onFire = function(n) return -n end"), "");
    // The write-only property fills the same slot as SetCallback, so the new function answers in
    // place of the old one.
    S().Fire(5);
    EXPECT_EQ(S().result, -5);
    ASSERT_EQ(Run("s.onFire = nil"), "");
    // Nil must leave an empty callback, not an adapter around nil, or C++ code that tests it
    // before calling would go wrong.
    EXPECT_FALSE(static_cast<bool>(S().onFire));
}

TEST_F(BindingTest, CallbackErrorsReachTheCallerAsScriptError) {
    ASSERT_EQ(Run("s:SetCallback(function(n) error('no thanks ' .. n) end)"), "");
    try {
        S().Fire(3);
        // Reached only when Fire returns normally, which would mean that the script error was
        // lost.
        FAIL() << "expected a ScriptError";
    } catch (const script::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("no thanks 3"), std::string::npos) << e.what();
        EXPECT_NE(e.Traceback().find("stack traceback"), std::string::npos);
    }
    // Here the script function succeeds, but its text cannot become the int that Fire needs, and
    // that too must throw.
    ASSERT_EQ(Run("s:SetCallback(function() return 'text' end)"), "");
    EXPECT_THROW(S().Fire(1), script::ScriptError);
    // Two calls have left by exception, and neither may leave values on the stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

// A coroutine has a stack of its own: what bound calls made inside one read and push must be on
// that stack, objects, tables, functions and values alike.
TEST_F(BindingTest, CallsInsideACoroutineUseItsStack) {
    // The first resume passes 4 as seed. Offset adds 1 to a coordinate, so the third value yielded
    // is 5, and the callback keeps seed for later.
    ASSERT_EQ(Run(R"(
        co = coroutine.wrap(function(seed)
            local made = Shape('in a coroutine')
            made:Link(s)
            s:SetCallback(function(n) return n + seed end)
            coroutine.yield(made.label, made.linked == s, made:Offset(Vector3(seed, 0, 0)).x)
            s.label = {}  -- a wrong type still raises, on this stack
        end)
        a, b, c = co(4))"),
              "");
    EXPECT_EQ(Eval("a").AsString(), "in a coroutine");
    EXPECT_TRUE(Eval("b").AsBool());
    EXPECT_EQ(Eval("c").AsNumber(), 5.0);
    // The coroutine that set this callback is suspended now, yet the call must work from outside
    // it: 1 + 4 = 5.
    S().Fire(1);
    EXPECT_EQ(S().result, 5);
    // The second resume runs the bad assignment, and coroutine.wrap passes the error on to the
    // caller.
    EXPECT_NE(Run("co()").find("string expected"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(CallbackAdapter, InvalidOnceItsRuntimeIsClosed) {
    LogCapture log;
    // Declared outside the inner scope so that the object, and the callback in it, outlive the
    // runtime.
    Shape host;
    int calls = 0;
    {
        auto runtime = std::make_unique<script::LuaRuntime>();
        lua_State* L = runtime->State();
        RegisterShapes(L);
        runtime->Classes().PushObject(&host, nullptr);
        lua_setglobal(L, "h");
        // The counter lives in C++ and reaches Lua as a bare pointer, so it can still be read when
        // the state is closed.
        lua_pushlightuserdata(L, &calls);
        lua_pushcclosure(L, [](lua_State* S) {
            ++*static_cast<int*>(lua_touserdata(S, lua_upvalueindex(1)));
            return 0;
        }, 1);
        lua_setglobal(L, "bump");
        ASSERT_TRUE(runtime->DoString("h:SetCallback(function(n) bump() return n + 1 end)"));
        host.Fire(1);
        EXPECT_EQ(host.result, 2);
        EXPECT_EQ(calls, 1);
        runtime->Close();
        // A marker value: the 0 found afterwards shows that Fire stored an empty result, rather
        // than leaving an old one in place.
        host.result = -1;
        host.Fire(1);  // never reaches the closed state
        EXPECT_EQ(host.result, 0);
        EXPECT_EQ(calls, 1);
    }
    host.Fire(1);  // the runtime object itself is gone too
    EXPECT_EQ(calls, 1);
    host.onFire = nullptr;  // releasing the adapter after the runtime is gone is safe
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
}  // namespace gh::test
