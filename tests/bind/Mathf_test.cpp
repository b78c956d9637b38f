// Mathf and Input as scripts see them: numbers from scripts reach the host's int conversions
// and key arithmetic with any value.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class MathfTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}});
    }
};

TEST_F(MathfTest, ToIntHelpersClampWhatNoIntHolds) {
    // Results are compared as text, so an integer is told apart from a float, which Lua would
    // print with ".0". Values too large, infinities included, stop at the nearest int limit, and
    // NaN gives 0. Floor goes down, so -2.5 becomes -3, while a half rounds to the even number, so
    // 2.5 becomes 2.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"Mathf.CeilToInt(2^53)", "2147483647"},
        {"Mathf.FloorToInt(1/0)", "2147483647"},
        {"Mathf.FloorToInt(-1/0)", "-2147483648"},
        {"Mathf.RoundToInt(2^31)", "2147483647"},
        {"Mathf.RoundToInt(0/0)", "0"},
        {"Mathf.FloorToInt(-2.5)", "-3"},
        {"Mathf.RoundToInt(2.5)", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval("tostring(" + std::string(c.expr) + ")").AsString(), c.expected) << c.expr;
}

TEST_F(MathfTest, MouseButtonsOutsideTheKnownOnesAreNeverPressed) {
    engine::Input::InjectMouseButton(0, true);
    // The injected press is read after a frame has run.
    engine->Frame();
    EXPECT_EQ(Eval("tostring(Input.GetMouseButton(0))").AsString(), "true");
    // The extreme ints matter because adding a button number to a key base could overflow.
    for (const char* b : {"2147483647", "-2147483648", "-1", "7"})
        for (const char* f : {"GetMouseButton", "GetMouseButtonDown", "GetMouseButtonUp"})
            EXPECT_EQ(Eval(std::string("tostring(Input.") + f + "(" + b + "))").AsString(), "false") << f << " " << b;
    // Input state is static, so a button left down here would still be down for the next test.
    engine::Input::Reset();
}

}  // namespace
}  // namespace host
