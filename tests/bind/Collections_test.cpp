// ListInt, DictIntStr and String, as scripts see them.
#include <gtest/gtest.h>

#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class CollectionsTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}});
    }
    // Each case: setup code, an expression, and its tostring().
    struct Case {
        // May be empty when the case just looks at what earlier cases left behind.
        const char* code;
        const char* expr;
        const char* expected;
    };
    // The cases run in order in one Lua state and build on each other's globals, so moving or
    // removing one can change the results expected further down.
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Setup that fails ends Check, as the expression would be meaningless; the test that
            // called it still goes on with its next line.
            ASSERT_EQ(Run(c.code), "") << c.code;
            // The comparison is on text, so numbers, booleans and strings can share one table.
            EXPECT_EQ(Eval("tostring(" + std::string(c.expr) + ")").AsString(), c.expected) << c.code << " | " << c.expr;
        }
    }
};

TEST_F(CollectionsTest, ListIntOperations) {
    // With 9,3,2,1 the first value below 3 is at index 2, and Find without a match gives 0.
    // RemoveAll takes out 9 and 3, leaving 2,1; adding 5 and 6 makes 2,1,5,6, whose three items
    // from index 1 are 1,5,6. BinarySearch for 4 in 1,3,5 would insert at index 2 and reports the
    // complement of that, -3.
    Check({
        {"l = ListInt(); l:Add(3); l:Add(1); l:Add(2)", "l.Count", "3"},
        {"", "l:get_Item(0)", "3"},
        {"l:Sort()", "table.concat(l:ToArray(), ',')", "1,2,3"},
        {"l:Insert(0, 9)", "l:IndexOf(9)", "0"},
        {"l:Reverse()", "table.concat(l:ToArray(), ',')", "3,2,1,9"},
        {"l:Sort(function(a, b) return b - a end)", "table.concat(l:ToArray(), ',')", "9,3,2,1"},
        {"", "l:FindIndex(function(v) return v < 3 end)", "2"},
        {"", "l:Find(function(v) return v > 100 end)", "0"},
        {"", "l:FindAll(function(v) return v % 2 == 1 end).Count", "3"},
        {"", "l:TrueForAll(function(v) return v > 0 end)", "true"},
        {"", "l:RemoveAll(function(v) return v > 2 end)", "2"},
        {"l:AddRange({5, 6})", "table.concat(l:GetRange(1, 3):ToArray(), ',')", "1,5,6"},
        {"l:set_Item(0, 42); l:RemoveAt(1)", "table.concat(l:ToArray(), ',')", "42,5,6"},
        {"", "l:Remove(99)", "false"},
        {"s = ListInt({1, 3, 5})", "s:BinarySearch(4)", "-3"},
    });
    // The list is 42,5,6 by now, so 3 is the first index past its end.
    EXPECT_NE(Run("l:get_Item(3)").find("out of range"), std::string::npos);
    EXPECT_NE(Run("l:RemoveRange(2, 5)").find("out of range"), std::string::npos);
    // An error in a predicate passes through the list operation and reaches the calling script.
    EXPECT_NE(Run("l:Exists(function(v) error('pred failed') end)").find("pred failed"), std::string::npos);
    // A fraction is refused rather than rounded or cut off.
    EXPECT_NE(Run("l:Add(1.5)").find("integer"), std::string::npos);
}

TEST_F(CollectionsTest, DictIntStrOperations) {
    // Keys come in the order of insertion, 2 before 1. TryGetValue returns two results, the second
    // nil when the key is missing.
    Check({
        {"d = DictIntStr(); d:Add(2, 'two'); d:set_Item(1, 'one')", "d.Count", "2"},
        {"", "table.concat(d.Keys, ',')", "2,1"},
        {"", "d:get_Item(1)", "one"},
        {"ok, v = d:TryGetValue(2)", "tostring(ok) .. v", "truetwo"},
        {"ok, v = d:TryGetValue(3)", "tostring(ok) .. tostring(v)", "falsenil"},
        {"", "d:ContainsValue('two')", "true"},
        {"", "d:Remove(2)", "true"},
        {"", "d:ContainsKey(2)", "false"},
    });
    EXPECT_NE(Run("d:get_Item(7)").find("not in the dictionary"), std::string::npos) << "a missing key read is an error";
    // Key 1 is still there from set_Item above. Add refuses an existing key, while set_Item and
    // the indexer write over it.
    EXPECT_NE(Run("d:Add(1, 'again')").find("already"), std::string::npos);
}

TEST_F(CollectionsTest, StringCountsUtf16Units) {
    // The length 14 is 2 spaces, 6 for "Hello,", 1 space, 2 Chinese characters, "!" and 2 spaces.
    // Trimmed, the Chinese characters are at 7 and 8. The emoji lies outside the basic plane and
    // takes two units, so with the x it counts 3. The last case joins the two results -1 and 1
    // into "-11".
    Check({
        {"s = String('  Hello, \u4f60\u597d!  ')", "s.Length", "14"},
        {"", "s:Trim()", "Hello, \u4f60\u597d!"},
        {"t = String(s:Trim())", "t:IndexOf('\u597d')", "8"},
        {"", "t:Substring(7, 2)", "\u4f60\u597d"},
        {"", "t:get_Chars(7)", "\u4f60"},
        {"", "String('\U0001F600x').Length", "3"},
        {"", "t:Replace('l', 'L')", "HeLLo, \u4f60\u597d!"},
        {"", "table.concat(String('a,b;c'):Split(',;'), '|')", "a|b|c"},
        {"", "String('7'):PadLeft(3, '0')", "007"},
        {"", "t:ToUpper()", "HELLO, \u4f60\u597d!"},
        {"", "t:StartsWith('Hell') and t:EndsWith('!')", "true"},
        {"", "String.Format('{0} of {1}, {{literal}}', 3, 'ten')", "3 of ten, {literal}"},
        {"", "String.IsNullOrEmpty(nil) and String.IsNullOrEmpty('') and not String.IsNullOrEmpty('x')", "true"},
        {"", "String.Join('-', {'a', 'b'}) .. String.Concat('x', 1, nil, true)", "a-bx1true"},
        {"", "String.Compare('a', 'b') .. String.CompareOrdinal('b', 'a')", "-11"},
    });
    // The start 2 is valid for three units, but five from there run past the end.
    EXPECT_NE(Run("String('abc'):Substring(2, 5)").find("out of range"), std::string::npos);
    EXPECT_NE(Run("String.Format('{1}', 'only one')").find("no argument"), std::string::npos);
}

// String compares by content, like the immutable strings it stands for; nil stands for null
// where the operation takes one.
TEST_F(CollectionsTest, StringComparesByContentAndTakesNilAsNull) {
    // Results that read "-101" are three comparisons joined: -1, 0 and 1, with null sorting before
    // any string and equal to itself. A nil separator joins with nothing, a nil replacement
    // deletes the match, and Split(nil) cuts at whitespace.
    Check({
        {"a, b, c = String('abc'), String('abc'), String('abd')", "a == b and not (a ~= b) and not rawequal(a, b)", "true"},
        {"", "a ~= c and not (a == c)", "true"},
        {"", "a < c and a <= b and c > a and b >= a and not (c < a) and not (a < b)", "true"},
        {"", "a < 'abd' and 'abb' < a and a <= 'abc' and 'abc' <= a", "true"},
        {"", "a == 'abc'", "false"},  // Lua compares a String and a Lua string as different types
        {"", "a == GameObject('x')", "false"},
        {"", "a:Equals('abc') and a:Equals(b) and not a:Equals(nil)", "true"},
        {"", "a:CompareTo(c) .. a:CompareTo('abc') .. a:CompareTo(nil)", "-101"},
        {"", "String.Compare(nil, 'a') .. String.Compare(nil, nil) .. String.CompareOrdinal('a', nil)", "-101"},
        {"", "String.Join(nil, {'x', 'y'})", "xy"},
        {"", "String('a-b-c'):Replace('-', nil)", "abc"},
        {"", "table.concat(String('a b\tc'):Split(nil), '|')", "a|b|c"},
    });
    EXPECT_NE(Run("String('abc'):Contains(nil)").find("string expected"), std::string::npos)
        << "members that refuse null keep refusing nil";
}

TEST_F(CollectionsTest, IndexersReadAndWrite) {
    // "403" is the element 40 followed by the count 3. Writing d[1] replaces 'one' and adds no
    // key, so the dictionary still counts 2.
    Check({
        {"l = ListInt({4, 5, 6}); l[0] = 40; l[2] = l[1] + 1", "table.concat(l:ToArray(), ',')", "40,5,6"},
        {"", "l[0] .. l.Count", "403"},
        {"d = DictIntStr(); d[3] = 'three'; d:Add(1, 'one'); d[1] = 'uno'", "d[3] .. d[1] .. d.Count", "threeuno2"},
        {"s = String('\u4f60\u597dx')", "s[0] .. s[2]", "\u4f60x"},
    });
    struct Bad {
        const char* code;
        const char* error;
    };
    // These use the l, d and s that the cases above left behind: l and s have three elements, so
    // index 3 is just past the end, and d has no key 7.
    for (const Bad& b : std::vector<Bad>{
             {"return l[3]", "out of range"},
             {"return l[-1]", "out of range"},
             {"l[3] = 1", "out of range"},
             {"l[0] = 'x'", "integer"},
             {"return l.nope", "no member 'nope'"},
             {"l.nope = 1", "no member 'nope'"},
             {"return d[7]", "not in the dictionary"},
             {"return s[3]", "out of range"},
             {"s[0] = 'a'", "read-only"},
             {"l.Count = 1", "read-only"},
         }) {
        // The Run in the message is evaluated just when the check fails, so a passing case runs
        // its code once.
        EXPECT_NE(Run(b.code).find(b.error), std::string::npos) << b.code << " -> " << Run(b.code);
    }
    // Covers both the write past the end and the attempt to set Count itself.
    EXPECT_EQ(Eval("tostring(l.Count)").AsString(), "3") << "a failed write changes nothing";
}

}  // namespace
}  // namespace host
