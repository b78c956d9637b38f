/*
 * Builds the script class whose instances hold text as UTF-16 units, so that positions mean units
 * and not UTF-8 bytes. Arguments arrive as UTF-8, are converted once on entry, worked on as units,
 * and converted back on return. Positions are zero-based, unlike those of Lua's own string
 * library. The range checks throw before an index is cast to an unsigned size, while searches
 * report a miss as -1. Format and Concat stay outside this path and write UTF-8 bytes straight
 * into a Lua buffer.
 */
#include <algorithm>

#include "script/Utf16.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

using U = std::u16string;
using utf16::FromUtf8;
using utf16::ToUtf8;

// "String": an immutable string whose positions and lengths count UTF-16 code units. Members
// return plain Lua strings (UTF-8); String(s) wraps one for the instance members.
class ScriptString final : public engine::Object {
public:
    // Converts once here, so later members index the units directly. A character beyond U+FFFF
    // takes two units and counts as two in Length.
    explicit ScriptString(std::string s) : units(FromUtf8(s)) {}
    const char* TypeName() const override { return "String"; }
    U units;

    // With `end` set, the position just past the last unit is allowed as well: for "abc" the
    // highest index is 3 instead of 2. An empty string has no valid index without `end`, since 0 >
    // -1. The size is cast to int so that this subtraction can go below zero.
    void CheckIndex(int i, bool end) const {
        if (i < 0 || i > static_cast<int>(units.size()) - (end ? 0 : 1))
            throw std::out_of_range("index " + std::to_string(i) + " is out of range (Length " +
                                    std::to_string(units.size()) + ")");
    }
    // The range may touch the end but not pass it: in "abc", (1, 2) and (3, 0) are accepted, while
    // (2, 2) reaches 4 and throws.
    void CheckRange(int i, int n) const {
        if (i < 0 || n < 0 || i + n > static_cast<int>(units.size()))
            throw std::out_of_range("range " + std::to_string(i) + ", " + std::to_string(n) + " is out of range");
    }
};

// A fixed table, so the answer does not depend on the process locale. 9 to 13 covers tab to
// carriage return.
bool IsSpace(char16_t c) {
    return c == u' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x1680 || c == 0x202F || c == 0x205F;
}

// Trims the units in `set` (white space when empty) from the chosen ends.
std::string Trim(const U& s, const std::optional<std::string>& chars, bool start, bool end) {
    U set = chars ? FromUtf8(*chars) : U();
    auto drop = [&](char16_t c) { return set.empty() ? IsSpace(c) : set.find(c) != U::npos; };
    // [b, e) is the part kept. If every unit is dropped from the start, b reaches e and the second
    // loop does not run, which leaves an empty result.
    std::size_t b = 0, e = s.size();
    if (start) while (b < e && drop(s[b])) ++b;
    if (end) while (e > b && drop(s[e - 1])) --e;
    return ToUtf8(s.substr(b, e - b));
}

// Compares unit values, so "Z" (90) comes before "a" (97). basic_string::compare promises only a
// sign; scripts get exactly -1, 0 or 1.
int Compare(const U& a, const U& b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Ordinal comparison in which null (nil) comes before every string, itself included equal.
int CompareNullable(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Both must be present before either is dereferenced below. Two nils give 0, a lone first
    // string 1, a lone second string -1.
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    return Compare(FromUtf8(*a), FromUtf8(*b));
}

// Changes the 26 ASCII letters only, by the fixed distance of 32 ("a" 97 to "A" 65). Other letters
// such as "é" pass through unchanged, and the unit count stays the same.
std::string MapAscii(const U& s, bool upper) {
    U out = s;
    for (char16_t& c : out) {
        if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return ToUtf8(out);
}

// `start` is the lowest position a match may begin at, or the highest when `last` is set. It must
// not be negative, because the cast would turn it into a huge position.
int Find(const U& s, const U& what, int start, bool last) {
    std::size_t at = last ? s.rfind(what, static_cast<std::size_t>(start)) : s.find(what, static_cast<std::size_t>(start));
    return at == U::npos ? -1 : static_cast<int>(at);
}

// String.Format("{0} of {1}", a, b) and String.Concat(...): plain C functions on Lua buffers,
// so their errors unwind nothing.
int Format(lua_State* L) {
    // Scanning bytes is enough: braces and digits are ASCII, and UTF-8 never uses those values
    // inside a longer character.
    std::size_t n = 0;
    const char* f = luaL_checklstring(L, 1, &n);
    // Counted before the buffer starts, because a Lua buffer may keep its own slot on the stack.
    int args = lua_gettop(L) - 1;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (std::size_t i = 0; i < n; ++i) {
        char c = f[i];
        // Doubled braces are tested before items, so "{{0}}" yields the text "{0}" and uses no
        // argument.
        if (c == '{' && i + 1 < n && f[i + 1] == '{') { luaL_addchar(&b, '{'); ++i; continue; }
        if (c == '}' && i + 1 < n && f[i + 1] == '}') { luaL_addchar(&b, '}'); ++i; continue; }
        // A single closing brace outside an item also ends up here and is copied as it stands.
        if (c != '{') { luaL_addchar(&b, c); continue; }
        std::size_t j = i + 1;
        int index = 0;
        bool digits = false;
        // The bound on index stops the loop before the int can overflow: at most six significant
        // digits are read. A digit left over then fails the closing brace test below.
        while (j < n && f[j] >= '0' && f[j] <= '9' && index < 100000) { index = index * 10 + (f[j] - '0'); ++j; digits = true; }
        // Only digits may stand between the braces, so "{}", "{0,5}" and an unclosed "{0" are
        // errors. The reported position is a zero-based byte offset.
        if (!digits || j >= n || f[j] != '}') return luaL_error(L, "String.Format: bad format item at position %d", static_cast<int>(i));
        if (index >= args) return luaL_error(L, "String.Format: no argument {%d}", index);
        // Slot 1 is the format, so item 0 is in slot 2. The conversion honours __tostring and
        // writes nil as "nil"; luaL_addvalue pops the pushed text, as the buffer requires.
        luaL_tolstring(L, index + 2, nullptr);
        luaL_addvalue(&b);
        // Leaves i on the closing brace; the loop's own increment steps past it.
        i = j;
    }
    luaL_pushresult(&b);
    return 1;
}

int Concat(lua_State* L) {
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        // Nil adds nothing here, whereas Format would write "nil".
        if (lua_isnil(L, i)) continue;
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    return 1;
}

}  // namespace

void String(lua_State* L) {
    using S = ScriptString;
    using Opt = std::optional<std::string>;
    // Returns one unit, so a character stored as a pair needs two reads. get_Chars and the indexer
    // share it and fail alike on a bad index.
    auto getChars = [](const S& s, int i) { s.CheckIndex(i, false); return ToUtf8(s.units.substr(static_cast<std::size_t>(i), 1)); };
    script::ClassBuilder<S, engine::Object>(L, "String")
        .Constructor([](const std::string& s) { return std::make_unique<S>(s); })
        .ReadOnly("Length", [](const S& s) { return static_cast<int>(s.units.size()); })
        .Method("get_Chars", getChars)
        .Indexer(getChars)
        .ToString([](const S& s) { return ToUtf8(s.units); })  // tostring(s): the text itself
        .Method("ToCharArray", [](const S& s) {
            std::vector<std::string> out;
            for (char16_t c : s.units) out.push_back(ToUtf8(U(1, c)));
            return out;
        })
        // nil separators split at white space.
        .Method("Split", [](const S& s, Opt separators) {
            // An empty, non-nil separator string matches nothing and gives the whole text as one
            // part. Trim differs: there an empty set means white space.
            U seps = separators ? FromUtf8(*separators) : U();
            auto isSeparator = [&](char16_t c) { return separators ? seps.find(c) != U::npos : IsSpace(c); };
            std::vector<std::string> out;
            std::size_t from = 0;
            // Runs one step past the last unit so that the end closes the final part; that test
            // comes first to avoid reading there. "a,,b" split at "," gives "a", "" and "b", and
            // an empty string gives one empty part.
            for (std::size_t i = 0; i <= s.units.size(); ++i)
                if (i == s.units.size() || isSeparator(s.units[i])) {
                    out.push_back(ToUtf8(s.units.substr(from, i - from)));
                    from = i + 1;
                }
            return out;
        })
        .Method("Substring", [](const S& s, int i) { s.CheckIndex(i, true); return ToUtf8(s.units.substr(static_cast<std::size_t>(i))); },
                [](const S& s, int i, int n) { s.CheckRange(i, n); return ToUtf8(s.units.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n))); })
        .Method("Trim", [](const S& s, Opt c) { return Trim(s.units, c, true, true); })
        .Method("TrimStart", [](const S& s, Opt c) { return Trim(s.units, c, true, false); })
        .Method("TrimEnd", [](const S& s, Opt c) { return Trim(s.units, c, false, true); })
        // Against a Lua string, a String or nil (every string comes after nil).
        .Method("CompareTo", [](const S& s, Opt o) { return o ? Compare(s.units, FromUtf8(*o)) : 1; },
                [](const S& s, const S& o) { return Compare(s.units, o.units); })
        .Method("Equals", [](const S& s, Opt o) { return o && s.units == FromUtf8(*o); },
                [](const S& s, const S& o) { return s.units == o.units; })
        // ==, < and <= compare by content: two Strings, or (for the ordering) a String and a Lua
        // string. Lua never calls == across a String and a Lua string: that is always false.
        .EqualityBy([](const S& a, const S& b) { return a.units == b.units; })
        .Meta("__lt", [](const S& a, const S& b) { return Compare(a.units, b.units) < 0; },
              [](const S& a, const std::string& b) { return Compare(a.units, FromUtf8(b)) < 0; },
              [](const std::string& a, const S& b) { return Compare(FromUtf8(a), b.units) < 0; })
        .Meta("__le", [](const S& a, const S& b) { return Compare(a.units, b.units) <= 0; },
              [](const S& a, const std::string& b) { return Compare(a.units, FromUtf8(b)) <= 0; },
              [](const std::string& a, const S& b) { return Compare(FromUtf8(a), b.units) <= 0; })
        .Method("StartsWith", [](const S& s, const std::string& p) { U u = FromUtf8(p); return s.units.compare(0, u.size(), u) == 0 && s.units.size() >= u.size(); })
        .Method("EndsWith", [](const S& s, const std::string& p) {
            U u = FromUtf8(p);
            // The size test must come first: with a longer suffix the unsigned subtraction would
            // wrap and compare would throw.
            return s.units.size() >= u.size() && s.units.compare(s.units.size() - u.size(), u.size(), u) == 0;
        })
        .Method("Contains", [](const S& s, const std::string& p) { return s.units.find(FromUtf8(p)) != U::npos; })
        .Method("IndexOf", [](const S& s, const std::string& p) { return Find(s.units, FromUtf8(p), 0, false); },
                [](const S& s, const std::string& p, int start) { s.CheckIndex(start, true); return Find(s.units, FromUtf8(p), start, false); })
        .Method("LastIndexOf", [](const S& s, const std::string& p) {
            // Starts at the length, so the whole string is searched. An empty argument is found
            // there and returns the length.
            return Find(s.units, FromUtf8(p), static_cast<int>(s.units.size()), true);
        })
        .Method("IndexOfAny", [](const S& s, const std::string& chars) {
            // The argument is a set of units, not a substring. An empty set finds nothing and
            // gives -1.
            std::size_t at = s.units.find_first_of(FromUtf8(chars));
            return at == U::npos ? -1 : static_cast<int>(at);
        })
        .Method("LastIndexOfAny", [](const S& s, const std::string& chars) {
            std::size_t at = s.units.find_last_of(FromUtf8(chars));
            return at == U::npos ? -1 : static_cast<int>(at);
        })
        .Method("Insert", [](const S& s, int i, const std::string& v) {
            // The length itself is a valid position, and inserting there appends.
            s.CheckIndex(i, true);
            U out = s.units;
            out.insert(static_cast<std::size_t>(i), FromUtf8(v));
            return ToUtf8(out);
        })
        .Method("Remove", [](const S& s, int i) { s.CheckIndex(i, true); return ToUtf8(s.units.substr(0, static_cast<std::size_t>(i))); },
                [](const S& s, int i, int n) {
                    // Needed before erase, which would silently shorten a count running past the
                    // end.
                    s.CheckRange(i, n);
                    U out = s.units;
                    out.erase(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
                    return ToUtf8(out);
                })
        .Method("PadLeft", [](const S& s, int w, Opt pad) {
            U p = pad ? FromUtf8(*pad) : U(u" ");
            // Padding is counted in units, so a character that takes two is refused, as is an
            // empty string.
            if (w < 0 || p.size() != 1) throw std::invalid_argument("PadLeft needs a width >= 0 and one padding character");
            U out = s.units;
            // The comparison guards the unsigned subtraction from wrapping. "7" with width 3 and
            // "0" gets two units in front and becomes "007"; text already wide enough is returned
            // unchanged.
            if (static_cast<int>(out.size()) < w) out.insert(0, static_cast<std::size_t>(w) - out.size(), p[0]);
            return ToUtf8(out);
        })
        .Method("PadRight", [](const S& s, int w, Opt pad) {
            U p = pad ? FromUtf8(*pad) : U(u" ");
            if (w < 0 || p.size() != 1) throw std::invalid_argument("PadRight needs a width >= 0 and one padding character");
            U out = s.units;
            // "ab" with width 4 and "." becomes "ab..".
            if (static_cast<int>(out.size()) < w) out.append(static_cast<std::size_t>(w) - out.size(), p[0]);
            return ToUtf8(out);
        })
        // A nil new value removes the old one.
        .Method("Replace", [](const S& s, const std::string& from, Opt to) {
            U f = FromUtf8(from), t = to ? FromUtf8(*to) : U(), out;
            // An empty old value would match at i without moving it forward, and the loop below
            // would never end.
            if (f.empty()) throw std::invalid_argument("Replace: the old value is empty");
            std::size_t i = 0;
            // Copies the gap before each match, then the new text, and resumes in the source after
            // the match. Inserted text is therefore not searched again: "aaa" with "aa" replaced
            // by "b" gives "ba".
            for (std::size_t at; (at = s.units.find(f, i)) != U::npos; i = at + f.size()) out += s.units.substr(i, at - i) + t;
            out += s.units.substr(i);
            return ToUtf8(out);
        })
        .Method("ToLower", [](const S& s) { return MapAscii(s.units, false); })
        .Method("ToLowerInvariant", [](const S& s) { return MapAscii(s.units, false); })
        .Method("ToUpper", [](const S& s) { return MapAscii(s.units, true); })
        .Method("ToUpperInvariant", [](const S& s) { return MapAscii(s.units, true); })
        .Method("Normalize", [](const S& s) { return ToUtf8(s.units); })
        .Method("IsNormalized", [](const S&) { return true; })
        .StaticReadOnly("Empty", [] { return std::string(); })
        .Static("IsNullOrEmpty", [](Opt s) { return !s || s->empty(); })
        .Static("Compare", &CompareNullable)
        .Static("CompareOrdinal", &CompareNullable)
        .Static("Copy", [](const std::string& s) { return s; })
        .Static("Intern", [](const std::string& s) { return s; })
        .Static("IsInterned", [](const std::string& s) { return s; })
        // A nil separator joins with nothing between the parts.
        .Static("Join", [](Opt sep, std::vector<std::string> parts) {
            std::string out;
            // The separator goes before every part but the first, so one part gets none and an
            // empty list gives "". The parts are joined as UTF-8 without conversion.
            for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep.value_or("") : "") + parts[i];
            return out;
        })
        .Static("Format", &Format)
        .Static("Concat", &Concat);
}

}  // namespace host::bind
