/*
 * Runs small Lua chunks through a LuaRuntime and checks what comes back by three routes: return
 * values, captured log entries and the Lua stack. Compile and run errors are expected in the log,
 * while errors inside require are raised to the calling script. Several tests end with a
 * lua_gettop of 0, since a call that leaves values behind would shift the stack for later ones.
 * The last test builds its own runtimes, because it checks how ids behave as runtimes open and
 * close.
 */
#include "script/lua/LuaRuntime.h"

#include <gtest/gtest.h>

#include <map>

#include "script/lua/LuaFixture.h"

namespace gh::test {
namespace {

using engine::LogType;

class LuaRuntimeTest : public LuaFixture {};

TEST_F(LuaRuntimeTest, PrintWritesOneLogLineJoinedByTabs) {
    ASSERT_TRUE(rt.DoString("print('a', 1, nil, true, 2.5)"));
    ASSERT_TRUE(rt.DoString("print()"));
    ASSERT_TRUE(rt.DoString("print(setmetatable({}, {__tostring = function() return 'custom' end}))"));
    auto entries = log.entries();
    // Stops the test on a wrong count, because the lines below index the entries directly.
    ASSERT_EQ(entries.size(), 3u) << log.Dump();
    EXPECT_EQ(entries[0].message, "a\t1\tnil\ttrue\t2.5");
    EXPECT_EQ(entries[0].type, LogType::Log);
    EXPECT_EQ(entries[1].message, "");
    EXPECT_EQ(entries[2].message, "custom");
}

TEST_F(LuaRuntimeTest, CompileAndRuntimeErrorsAreLoggedWithTraceback) {
    // The leading @ marks a chunk name as a source name in Lua, so the message shows broken:1:
    // without it.
    EXPECT_FALSE(rt.Load("local x = = 1", "@broken"));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(log.Contains("broken:1:", LogType::Exception)) << log.Dump();
    // Empties the capture so that the count of one below covers only the runtime error.
    log.Clear();

    EXPECT_FALSE(rt.DoString("local function inner() error('deep failure') end\ninner()", "@runner"));
    EXPECT_EQ(lua_gettop(L), 0);
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType::Exception);
    EXPECT_NE(entries[0].message.find("runner:1: deep failure"), std::string::npos) << entries[0].message;
    // Message and traceback are kept apart: the message must not contain the traceback, and the
    // stackTrace must begin with it. rfind with position 0 is a starts-with test.
    EXPECT_EQ(entries[0].message.find("stack traceback"), std::string::npos);
    EXPECT_EQ(entries[0].stackTrace.rfind("stack traceback:", 0), 0u) << entries[0].stackTrace;
    EXPECT_NE(entries[0].stackTrace.find("inner"), std::string::npos);

    log.Clear();
    EXPECT_FALSE(rt.DoString("error({})"));
    EXPECT_TRUE(log.Contains("error object is a table value")) << log.Dump();
}

TEST_F(LuaRuntimeTest, DoChunkReturnsTheFirstResult) {
    EXPECT_EQ(rt.DoChunk("return 41 + 1, 'ignored'", "=c").value.AsInt(), 42);
    // The doubled backslash lets Lua see the escape \0, giving a three-byte string. The expected
    // value needs its explicit length, since construction from a plain C string would stop at the
    // zero byte.
    EXPECT_EQ(rt.DoChunk("return 'a\\0b'", "=c").value.AsString(), std::string("a\0b", 3));
    EXPECT_EQ(rt.DoChunk("error('x')", "=c").status, script::ScriptResult::Status::Failed);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRuntimeTest, PrecompiledChunksAreRefusedUnlessAllowed) {
    // Lua itself produces the binary chunk, so the bytes fit the Lua version under test.
    std::string dumped = rt.DoChunk("return string.dump(function() return 7 end)", "=c").value.AsString();
    ASSERT_FALSE(dumped.empty());
    EXPECT_FALSE(rt.Load(dumped, "=bin"));
    EXPECT_TRUE(log.Contains("binary chunk")) << log.Dump();
    // Nor through load / loadfile with an explicit binary mode.
    EXPECT_EQ(Text("select(2, load(string.dump(function() end), 'x', 'b'))"),
              "attempt to load a binary chunk (mode is 't')");
    // Source text still loads through the restricted load function.
    EXPECT_EQ(Eval("return load('return 3')()").AsInt(), 3);

    script::LuaRuntime permissive(script::LuaRuntime::Options{.allowBinaryChunks = true});
    ASSERT_TRUE(permissive.Load(dumped, "=bin"));
    // Load has left the compiled function on the stack. PCall runs it with no arguments and keeps
    // one result, the 7 read below.
    ASSERT_TRUE(permissive.PCall(0, 1));
    EXPECT_EQ(lua_tointeger(permissive.State(), -1), 7);
}

TEST_F(LuaRuntimeTest, RequireGoesThroughTheModuleLoaderWithTheNameAsWritten) {
    std::map<std::string, std::string> modules = {
        {"game.util", "return { source = debug.getinfo(1, 'S').source, name = ... }"},
        {"Broken", "return {"},
    };
    // Records each name the loader is asked for, exactly as received: the dot in game.util is not
    // turned into a path separator.
    std::vector<std::string> asked;
    rt.SetModuleLoader([&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        auto it = modules.find(name);
        // nullopt means there is no such module and leads to the "not found" error. Broken is
        // found but does not compile, which gives the different "error loading module" text.
        if (it == modules.end()) return std::nullopt;
        return it->second;
    });
    EXPECT_EQ(Eval("require('game.util').source").AsString(), "@game.util");
    EXPECT_EQ(Eval("require('game.util').name").AsString(), "game.util");
    EXPECT_EQ(asked, std::vector<std::string>{"game.util"});  // cached by require afterwards

    std::string missing = Run("require('nowhere')");
    EXPECT_NE(missing.find("module 'nowhere' not found"), std::string::npos) << missing;
    EXPECT_NE(missing.find("no module 'nowhere' in the script bundle"), std::string::npos) << missing;
    std::string broken = Run("require('Broken')");
    EXPECT_NE(broken.find("error loading module 'Broken'"), std::string::npos) << broken;

    // Uses a name not required before, so the new loader is really called. Its C++ exception must
    // arrive as a Lua error that lua_pcall in Run can catch.
    rt.SetModuleLoader([](const std::string&) -> std::optional<std::string> { throw std::runtime_error("disk on fire"); });
    EXPECT_NE(Run("require('other')").find("disk on fire"), std::string::npos);
}

TEST_F(LuaRuntimeTest, GlobalsAndReferences) {
    ASSERT_TRUE(rt.DoString("Lobby = { n = 1 } function main() return 5 end answer = 42"));
    EXPECT_TRUE(rt.GetGlobalTable("Lobby").IsValid());
    // A global of another type is treated like a missing one: both give an invalid reference.
    EXPECT_FALSE(rt.GetGlobalTable("answer").IsValid());
    EXPECT_FALSE(rt.GetGlobalTable("nothing").IsValid());
    EXPECT_EQ(rt.GetGlobalFunction("main").Call().value.AsInt(), 5);
    EXPECT_FALSE(rt.GetGlobalFunction("Lobby").IsValid());
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaRuntime, IdsAreUniqueAndDieWithTheRuntime) {
    script::LuaRuntime a;
    std::uint32_t idA = a.Id();
    std::uint32_t idB = 0;
    {
        script::LuaRuntime b;
        idB = b.Id();
        EXPECT_NE(idA, idB);
        EXPECT_EQ(script::LuaRuntime::FromId(idB), &b);
        EXPECT_EQ(&script::LuaRuntime::From(b.State()), &b);
    }
    // Leaving the block destroyed b, so its id must no longer resolve, while a is unaffected.
    EXPECT_EQ(script::LuaRuntime::FromId(idB), nullptr);
    EXPECT_EQ(script::LuaRuntime::FromId(idA), &a);
    a.Close();
    // Closing a second time must do no harm.
    a.Close();
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(script::LuaRuntime::FromId(idA), nullptr);
    script::LuaRuntime c;
    // Ids are not reused: c is created after both earlier runtimes have gone and still gets a new
    // one.
    EXPECT_NE(c.Id(), idA);
    EXPECT_NE(c.Id(), idB);
}

}  // namespace
}  // namespace gh::test
