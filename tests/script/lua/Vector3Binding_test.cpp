/*
 * Checks the Lua form of Vector3: construction, operators, helpers, copying and error messages.
 * Most cases are table rows of Lua code and expected text, evaluated through the fixture's Text or
 * Run, with the code added to the failure output. A vector prints with two decimals per component,
 * while plain numbers print as Lua floats, such as 5.0.
 */
#include "script/lua/Vector3Binding.h"

#include <gtest/gtest.h>

#include "script/lua/LuaFixture.h"
#include "script/lua/Stack.h"

namespace gh::test {
namespace {

class Vector3BindingTest : public LuaFixture {
protected:
    void SetUp() override { script::RegisterVector3(L); }
};

// The misuse test reuses this pair differently: expr is a whole chunk, and expected is a fragment
// of the error message.
struct Vector3Case {
    const char* expr;
    const char* expected;  // tostring of the result
};

TEST_F(Vector3BindingTest, FieldsArithmeticAndHelpers) {
    // The inputs give round results: (3, 0, 4) has length 5, so it normalizes to (0.6, 0, 0.8),
    // and the dot product is 4 + 10 + 18 = 32. Components left out of the constructor are 0. The
    // product is tested with the number on either side.
    const Vector3Case cases[] = {
        {"Vector3(1, 2, 3).x", "1.0"},
        {"Vector3(1, 2).z", "0.0"},
        {"Vector3().y", "0.0"},
        {"Vector3(1, 2, 3) + Vector3(1, 1, 1)", "(2.00, 3.00, 4.00)"},
        {"Vector3(1, 2, 3) - Vector3(1, 1, 1)", "(0.00, 1.00, 2.00)"},
        {"Vector3(1, 2, 3) * 2", "(2.00, 4.00, 6.00)"},
        {"2 * Vector3(1, 2, 3)", "(2.00, 4.00, 6.00)"},
        {"Vector3(2, 4, 6) / 2", "(1.00, 2.00, 3.00)"},
        {"-Vector3(1, -2, 3)", "(-1.00, 2.00, -3.00)"},
        {"Vector3(1, 2, 3) == Vector3(1, 2, 3)", "true"},
        {"Vector3(1, 2, 3) == Vector3(1, 2, 4)", "false"},
        {"Vector3(1, 2, 3) ~= Vector3(1, 2, 4)", "true"},
        {"Vector3(3, 0, 4).magnitude", "5.0"},
        {"Vector3(3, 0, 4).normalized", "(0.60, 0.00, 0.80)"},
        {"Vector3.Dot(Vector3(1, 2, 3), Vector3(4, 5, 6))", "32.0"},
        {"Vector3.Cross(Vector3.right, Vector3.up)", "(0.00, 0.00, 1.00)"},
        {"Vector3.Lerp(Vector3.zero, Vector3.one, 0.5)", "(0.50, 0.50, 0.50)"},
        {"Vector3.forward + Vector3.back", "(0.00, 0.00, 0.00)"},
    };
    for (const Vector3Case& c : cases) EXPECT_EQ(Text(c.expr), c.expected) << c.expr;
}

TEST_F(Vector3BindingTest, ValuesAreCopiesAndMutableInPlace) {
    // Text places its argument inside tostring(...), which takes only an expression, so the
    // statements are wrapped in a function that is called at once.
    EXPECT_EQ(Text("(function() local v = Vector3(1, 2, 3) v.x = 7 return v end)()"), "(7.00, 2.00, 3.00)");
    EXPECT_EQ(Text("(function() local v = Vector3(3, 0, 4) v:Normalize() return v end)()"), "(0.60, 0.00, 0.80)");
    EXPECT_EQ(Text("(function() local v = Vector3() v:Set(1, 2, 3) return v end)()"), "(1.00, 2.00, 3.00)");
    // A static constant is a fresh copy each read.
    EXPECT_EQ(Text("(function() local z = Vector3.zero z.x = 5 return Vector3.zero end)()"), "(0.00, 0.00, 0.00)");
    // Pushed from C++ and read back.
    script::detail::PushOne(L, engine::Vector3(4, 5, 6));
    // The pointer comes from the value on top of the stack, so it is read before lua_pop lets go
    // of that value.
    auto* box = script::detail::ToValueBox<engine::Vector3>(L, -1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value, engine::Vector3(4, 5, 6));
    lua_pop(L, 1);
}

TEST_F(Vector3BindingTest, MisuseIsAScriptError) {
    // Rows that are bare expressions start with return, because Lua does not accept them as
    // statements. The assignments stand as they are.
    const Vector3Case cases[] = {
        {"return Vector3(1, 2, 3).w", "'Vector3' has no member 'w'"},
        {"Vector3().x = 'a'", "bad value for 'Vector3.x' (number expected, got string)"},
        {"Vector3.zero = Vector3()", "cannot set 'Vector3.zero': the property is read-only"},
        {"return Vector3(1, 2, 3) * 'a'", "no overload of 'Vector3.__mul' matches the arguments (Vector3, string)"},
        {"return Vector3(1, 2, 3) + 1", "bad argument #2 to 'Vector3.__add' (Vector3 expected, got number)"},
        {"return Vector3('a', 2, 3)", "bad argument #1 to 'Vector3.Vector3' (number expected, got string)"},
        {"return Vector3(1, 2, 3, 4)", "no overload of 'Vector3.Vector3' takes 4 arguments"},
        {"return Vector3().magnitude.x", "attempt to index a number value"},
    };
    for (const Vector3Case& c : cases) {
        std::string err = Run(c.expr);
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.expr << " -> " << err;
    }
    // Comparing with a value of another type is false, not an error: Lua calls __eq only when both
    // operands are tables or both are userdata.
    EXPECT_FALSE(Eval("Vector3() == {}").AsBool());
}

}  // namespace
}  // namespace gh::test
