/*
 * Holds the generated descriptions of the Lua API to what the class registry and the live Lua
 * tables contain. One walk over the registry and one over the annotation text each reduce their
 * source to a flat set of names in a shared spelling, so the two can be compared in both
 * directions. Another test walks the Lua tables themselves and catches keys the registry does not
 * know. The remaining tests compare the built files with fresh output and run the checker over
 * small scripts and the demo.
 */
#include "ScriptApi.h"

#include <fstream>
#include <cctype>
#include <string_view>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <lua.hpp>

#include "KnownTypes.h"
#include "bind/HostBindings.h"
#include "script/lua/ClassRegistry.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/Registration.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using script::detail::ClassInfo;
using script::detail::MemberInfo;
using script::detail::MemberKind;

// A runtime with the whole surface registered, as gamehost and gamepack register it.
struct Surface {
    // A binding that fails to register shows up here as a count other than zero, rather than later
    // as a puzzling missing name.
    Surface() {
        gamepack::RegisterKnownTypes();
        script::Registration r(runtime, host::HostBindings::Lists());
        r.RunAll();
        EXPECT_EQ(r.Failed(), 0u);
    }
    script::LuaRuntime runtime;
};

// "Class", "Class.field", "Class:Method", "Class.Static", "Class[]", "Enum.Key".
std::set<std::string> RegistryNames(const script::ClassRegistry& reg) {
    std::set<std::string> names;
    for (const auto& c : reg.Classes()) {
        names.insert(c->name);
        for (const MemberInfo& m : c->members) {
            switch (m.kind) {
                case MemberKind::Method: names.insert(c->name + ":" + m.name); break;
                case MemberKind::Static:
                case MemberKind::Property:
                case MemberKind::StaticProperty: names.insert(c->name + "." + m.name); break;
                case MemberKind::Indexer: names.insert(c->name + "[]"); break;
                // Other kinds add no name, so if the annotation text lists such a member it is
                // reported as not registered.
                default: break;
            }
        }
    }
    for (const auto& e : reg.Enums())
        for (const auto& [key, value] : e.values) names.insert(e.name + "." + key);
    return names;
}

// The word at the start of `rest` (letters, digits, '_' and the dots of nested names).
std::string Word(std::string_view rest, bool dots = true) {
    std::size_t n = 0;
    // The cast matters because isalnum is undefined for negative char values, which bytes of UTF-8
    // text can be. With dots off, "Open.x" gives Open; a first character that does not fit gives
    // an empty string.
    while (n < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_' ||
                               (dots && rest[n] == '.')))
        ++n;
    return std::string(rest.substr(0, n));
}

// Scans the annotation text line by line into the spelling RegistryNames uses. The state carried
// between lines is the class that following fields belong to and the enumeration that following
// indented keys belong to; function lines name their full owner and need neither.
std::set<std::string> AnnotationNames(const std::string& text) {
    auto starts = [](std::string_view line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; };
    std::set<std::string> names;
    std::string current, currentEnum;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string_view l = line;
        if (starts(l, "---@class ")) {
            current = Word(l.substr(10));
            // Without this, an indented assignment after a new class heading would still be taken
            // for a key of the last enumeration.
            currentEnum.clear();
            names.insert(current);
        } else if (starts(l, "---@field [")) {
            // Tested before the plain field branch, which would also match this line and read an
            // empty word at the bracket.
            names.insert(current + "[]");
        } else if (starts(l, "---@field ")) {
            names.insert(current + "." + Word(l.substr(10), false));
        } else if (starts(l, "function ")) {
            // "A.B:M(" / "A.B.S(": the last separator splits owner and member.
            std::size_t colon = l.find(':');
            std::size_t paren = l.find('(');
            // A colon beyond the opening parenthesis does not separate owner and method. In
            // "function A.B:M(" the colon is at 12, so the owner is the three characters from 9,
            // A.B, and the result is A.B:M.
            if (colon != std::string_view::npos && colon < paren) {
                names.insert(std::string(l.substr(9, colon - 9)) + ":" + Word(l.substr(colon + 1), false));
            } else {
                std::string dotted = Word(l.substr(9));
                std::size_t dot = dotted.rfind('.');
                names.insert(dotted.substr(0, dot) + "." + dotted.substr(dot + 1));
            }
        } else if (starts(l, "---@enum ")) {
            currentEnum = Word(l.substr(9));
        } else if (!currentEnum.empty() && starts(l, "    ") && l.find(" = ") != std::string_view::npos) {
            names.insert(currentEnum + "." + Word(l.substr(4), false));
        }
    }
    return names;
}

// Works in one direction: names of b that a lacks go unnoticed, so the caller runs it both ways.
// The names come back separated by spaces, so a failed comparison prints exactly what is missing.
std::string Difference(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::string out;
    for (const auto& n : a)
        if (!b.count(n)) out += n + " ";
    return out;
}

TEST(ScriptApi, AnnotationFileListsEveryClassAndMemberOfTheRegistryAndLoadsAsLua) {
    gh::test::LogCapture log;
    Surface s;
    std::string text = gamepack::ScriptApi::Describe(gamepack::ApiFormat::LuaLs);
    EXPECT_EQ(text.rfind("---@meta\n", 0), 0u);
    std::set<std::string> inRegistry = RegistryNames(s.runtime.Classes());
    std::set<std::string> inFile = AnnotationNames(text);
    EXPECT_EQ(Difference(inRegistry, inFile), "") << "registered but not annotated";
    EXPECT_EQ(Difference(inFile, inRegistry), "") << "annotated but not registered";
    // Two empty sets would agree as well, so a lower bound makes sure there was something to
    // compare.
    EXPECT_GT(inRegistry.size(), 500u);

    lua_State* L = s.runtime.State();
    // Loading compiles the chunk without running it, so this proves its syntax alone. On failure
    // the message is on top of the stack, where lua_tostring reads it.
    ASSERT_EQ(luaL_loadbuffer(L, text.data(), text.size(), "=gamehost-api.lua"), LUA_OK) << lua_tostring(L, -1);
    lua_pop(L, 1);
}

TEST(ScriptApi, BuildTreeCarriesTheFilesOfThisBuild) {
    gh::test::LogCapture log;
    struct Case {
        const char* file;
        gamepack::ApiFormat format;
    };
    for (const Case& c : {Case{"gamehost-api.lua", gamepack::ApiFormat::LuaLs},
                          Case{"gamehost-luacheck.lua", gamepack::ApiFormat::Luacheck}}) {
        std::ifstream in(std::string(GH_BINARY_DIR) + "/" + c.file);
        ASSERT_TRUE(in) << c.file << " was not written by the build";
        std::stringstream built;
        built << in.rdbuf();
        EXPECT_EQ(built.str(), gamepack::ScriptApi::Describe(c.format)) << c.file;
    }
}

// Every name the Lua tables of a class answer to is described: a member bound around
// ClassBuilder would be missing from the editor and linter files.
TEST(ScriptApi, RegistryDescribesEveryKeyOfTheClassTables) {
    gh::test::LogCapture log;
    Surface s;
    lua_State* L = s.runtime.State();
    // Walks up the base classes, so a key inherited from a base counts as described. The kind must
    // suit the table: an instance method does not excuse a key of the same name in a static table.
    auto described = [](const ClassInfo* c, const std::string& name, bool statics) {
        for (; c; c = c->base)
            for (const MemberInfo& m : c->members) {
                bool isStatic = m.kind == MemberKind::Static || m.kind == MemberKind::StaticProperty;
                bool isInstance = m.kind == MemberKind::Method || m.kind == MemberKind::Property;
                if (m.name == name && (statics ? isStatic : isInstance)) return true;
            }
        return false;
    };
    std::string missing;
    for (const auto& c : s.runtime.Classes().Classes()) {
        for (auto [ref, statics] : {std::pair{c->membersRef, false}, {c->staticsRef, true}, {c->classTableRef, true}}) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            // A nil key starts the traversal; each successful lua_next then leaves table, key and
            // value on the stack.
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // Nested classes and enumerations live in their outer class's table.
                bool nested = lua_type(L, -1) == LUA_TTABLE;
                // The key type is tested before lua_tostring, which would turn a number key into a
                // string in place and confuse the next lua_next.
                if (lua_type(L, -2) == LUA_TSTRING && !nested) {
                    std::string name = lua_tostring(L, -2);
                    if (!described(c.get(), name, statics)) missing += c->name + "." + name + " ";
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
    }
    EXPECT_EQ(missing, "");
}

struct Finding {
    const char* script;
    const char* expected;  // "" for a clean script
};

TEST(ScriptApi, CheckReportsMisspeltMembersAndReadOnlyAssignmentsWithFileAndLine) {
    gh::test::LogCapture log;
    // Columns count from 1: in the third script "return { x = " is 13 characters long, so
    // GameObject starts at column 14.
    const Finding cases[] = {
        {"local M = {}\nfunction M.Open()\n    ResMgr.Inst:InstantiateUi(\"x\")\nend\nreturn M\n",
         "Bad.lua:3:5: (W143) accessing undefined field 'Inst.InstantiateUi' of global 'ResMgr'"},
        {"local M = {}\nfunction M.Tick()\n    Time.deltaTime = 0.5\nend\nreturn M\n",
         "Bad.lua:3:5: (W122) setting read-only field 'deltaTime' of global 'Time'"},
        {"return { x = GameObject.Fnd(\"a\") }\n", "Bad.lua:1:14: (W143) accessing undefined field 'Fnd' of global 'GameObject'"},
        {"return function() return Vector3.zero.x, Tme.time end\n", "Bad.lua:1:42: (W113) accessing undefined variable 'Tme'"},
        // What scripts do on purpose: writable statics, the globals the host reads, members of held objects.
        {"function main()\n    Time.timeScale = 2\n    LocalData.playerId = 3\n    Channel = {}\n"
         "    Lobby = Lobby or {}\n    local go = ResMgr.Inst:LoadPrefab(\"ui.ab\", \"Panel\")\n"
         "    return go, RectTransform.Axis.Horizontal, IsNull(go)\nend\n",
         ""},
    };
    for (const Finding& c : cases) {
        gh::test::TempDir dir("check");
        std::string path = dir.Write("bundles/script.ab/sub/Bad.lua", c.script);
        std::ostringstream out;
        int findings = gamepack::ScriptApi::Check(dir.path(), out);
        if (*c.expected == 0) {
            EXPECT_EQ(findings, 0) << out.str();
        } else {
            EXPECT_EQ(findings, 1) << c.script << out.str();
            // The path ends in the 7 characters of Bad.lua and the expected text begins with them,
            // so cutting 7 joins the two into full path, line and column.
            EXPECT_NE(out.str().find(path.substr(0, path.size() - 7) + c.expected), std::string::npos)
                << out.str();
        }
    }
}

TEST(ScriptApi, DemoScriptsAreClean) {
    gh::test::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(gamepack::ScriptApi::Check(std::string(GH_SOURCE_DIR) + "/examples/demo", out), 0) << out.str();
}

// A directory without a script bundle throws instead of returning 0, which would read as a pass.
TEST(ScriptApi, CheckNeedsAScriptBundle) {
    gh::test::LogCapture log;
    gh::test::TempDir dir("check");
    std::ostringstream out;
    EXPECT_THROW(gamepack::ScriptApi::Check(dir.path(), out), std::exception);
}

}  // namespace
