/*
 * Runs the singleton that holds the Lua runtime and checks how it loads a main script and modules
 * from the bundle, builds objects from modules and reports failures to the log. Most tests pass
 * named sources to Start and then inspect the Lua state with Eval, or with Run, which returns the
 * error text. Init finishes over later frames, so tests that call it directly must advance the
 * engine before the runtime is ready. The other tests cover static helpers for hashing, the
 * picture cache, network addresses, parenting and loose script files.
 */
#include "script/LuaMgr.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"
#include "engine/platform/NetworkInterfaces.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

using gh::test::ScriptHostFixture;
using engine::LogType;

class LuaMgrTest : public ScriptHostFixture {};

TEST_F(LuaMgrTest, NewObjectOfAClassModuleCallsItsNew) {
    Start({{"Main", "function main() end"},
           {"Hero", "local C = {ctor = true}\nfunction C.new() return {made = 'by new'} end\nreturn C"}});
    // The object is the very table that the module's new returns, which is why made can be read
    // from it.
    script::ScriptTable t = LuaMgr::Inst().NewObject("Hero");
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.Get("made").AsString(), "by new");
}

TEST_F(LuaMgrTest, NewObjectOfAPlainModuleUsesItAsMetatable) {
    Start({{"Main", ""}, {"Panel", "local M = {greeting = 'hi'}\nreturn M"}});
    script::ScriptTable t = LuaMgr::Inst().NewObject("Panel");
    ASSERT_TRUE(t.IsValid());
    lua_State* s = L();
    // The handle is pushed onto the Lua stack and lua_setglobal pops it again, so the object can
    // be examined from Lua under the name obj.
    LuaMgr::Inst().scriptRuntime->PushValue(script::ScriptValue(t));
    lua_setglobal(s, "obj");
    EXPECT_EQ(Eval("obj.greeting").AsString(), "hi");
    EXPECT_EQ(Eval("obj.__classname").AsString(), "Panel");
    EXPECT_TRUE(Eval("getmetatable(obj) == require('Panel') and require('Panel').__index == require('Panel')").AsBool());
    // The raw lookup on the module finds nothing, so the class name is stored on the object and
    // the table shared by all Panel objects stays unchanged.
    EXPECT_EQ(Eval("rawget(require('Panel'), '__classname')").GetType(), script::ScriptValue::Type::Nil);
}

TEST_F(LuaMgrTest, ModuleNamesReachTheBundleExactlyAsWritten) {
    // The dotted and the slashed name are two separate entries. The stock Lua file searcher would
    // turn the dot into a directory separator and make them one; the chunk name shows which of
    // them was loaded.
    Start({{"Main", ""}, {"ui.lobby", "return {source = debug.getinfo(1, 'S').source}"}, {"ui/lobby", "return {}"}});
    EXPECT_EQ(Eval("require('ui.lobby').source").AsString(), "@ui.lobby");
}

// Scripts come from the bundle alone: a module file in the working directory, or one that a
// script points package.path / cpath at, is never loaded.
TEST_F(LuaMgrTest, RequireNeverLoadsFromDisk) {
    Start({{"Main", ""}});
    const std::string dir = tmp.MakeDir("cwd");
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(dir + "/DiskMod.lua", "loadedFromDisk = true return {}"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(dir + "/DiskMod.so", "not a library"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The stock package.path includes the working directory, so moving there would let a disk
    // searcher find DiskMod. The directory is process-wide and is put back before the checks.
    std::filesystem::current_path(dir);
    const std::string fromCwd = Run("require('DiskMod')");
    const std::string fromPath = Run("package.path = '" + dir + "/?.lua;./?.lua'; package.cpath = '" + dir +
                                     "/?.so'; require('DiskMod')");
    std::filesystem::current_path(before);
    for (const std::string& error : {fromCwd, fromPath}) {
        EXPECT_NE(error.find("module 'DiskMod' not found"), std::string::npos) << error;
        // The stock file searchers list the paths they tried in the error message, so a message
        // without the directory shows that no lookup took place there.
        EXPECT_EQ(error.find(dir), std::string::npos) << "no file was even tried: " << error;
    }
    EXPECT_FALSE(Eval("loadedFromDisk").Truthy());
    EXPECT_EQ(Eval("#package.searchers").AsInt(), 2);  // preload and the bundle
}

TEST_F(LuaMgrTest, MissingAndBrokenModulesGiveNoTableAndALogLine) {
    // The unclosed brace makes Broken fail to compile, so this covers a module that exists but
    // cannot load, next to one that is absent.
    Start({{"Main", ""}, {"Broken", "return {"}});
    EXPECT_FALSE(LuaMgr::Inst().NewObject("Nope").IsValid());
    EXPECT_TRUE(log.Contains("no module 'Nope'", LogType::Exception)) << log.Dump();
    EXPECT_FALSE(LuaMgr::Inst().NewObject("Broken").IsValid());
    EXPECT_TRUE(log.Contains("Broken", LogType::Exception)) << log.Dump();
    EXPECT_FALSE(LuaMgr::Inst().DoFile("Broken").IsValid());
}

TEST_F(LuaMgrTest, StartsTheMainScriptAndItsMainOnce) {
    // The counters start from nil, so a single run gives 1 and a repeated one would give 2. The
    // extra frames leave time for an unwanted second run to show.
    Start({{"Main", "runs = (runs or 0) + 1\nfunction main() mains = (mains or 0) + 1 end"}});
    engine->RunFrames(3);
    EXPECT_EQ(Eval("runs").AsInt(), 1);
    EXPECT_EQ(Eval("mains").AsInt(), 1);
    EXPECT_TRUE(log.Contains("load lua state time:", LogType::Log));
}

TEST_F(LuaMgrTest, AnErrorInMainIsLoggedAndFramesGoOn) {
    Start({{"Main", "function main() error('boom in main') end"}});
    EXPECT_TRUE(log.Contains("boom in main", LogType::Exception)) << log.Dump();
    // Start has returned although main raised an error; the frame counter then shows that the
    // engine loop still advances.
    int before = engine::Time::frameCount;
    engine->RunFrames(2);
    EXPECT_EQ(engine::Time::frameCount, before + 2);
}

TEST_F(LuaMgrTest, AMissingMainScriptIsAnErrorAndNothingRuns) {
    Start({{"Other", "ran = true"}});
    // The quoted name is the script that was asked for; the bundle holds Other, which is not taken
    // in its place.
    EXPECT_TRUE(log.Contains("\"Main\"", LogType::Error)) << log.Dump();
    EXPECT_EQ(LuaMgr::Inst().GetGlobalFunction("main").IsValid(), false);
}

// The VM does not verify bytecode: a precompiled main script (or a script's own load of one)
// runs only where the launcher allowed precompiled chunks.
TEST_F(LuaMgrTest, PrecompiledChunksLoadOnlyWhenAllowed) {
    script::LuaRuntime maker;
    // The dumped function defines main when it is run, and main then sets the flag. The flag
    // therefore shows that the chunk was both loaded and started.
    ASSERT_TRUE(maker.DoString("bytecode = string.dump(function() function main() precompiledRan = true end end)"));
    lua_getglobal(maker.State(), "bytecode");
    std::size_t n = 0;
    const char* p = lua_tolstring(maker.State(), -1, &n);
    // The copy is made with an explicit length because bytecode can contain zero bytes, and
    // because Lua's pointer is valid only while the string stays alive in that state.
    const std::string bytecode(p, n);
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        // Each round gets a new manager, with the bindings installed again. The option is set
        // before Start because the main script is loaded there.
        LuaMgr::DestroyInstance();
        host::HostBindings::Install();
        log.Clear();
        LuaMgr::Inst().allowPrecompiledChunks = allow;
        Start({{"Main", bytecode}, {"Text", "function main() end"}});
        engine->RunFrames(2);
        // Comparing with true turns an unset flag into false, so the refused round yields a proper
        // boolean.
        EXPECT_EQ(Eval("precompiledRan == true").AsBool(), allow) << log.Dump();
        EXPECT_EQ(log.Contains("attempt to load a binary chunk"), !allow) << log.Dump();
        lua_pushlstring(L(), bytecode.data(), bytecode.size());
        lua_setglobal(L(), "bc");
        // A refused load returns nil and a message instead of raising an error, so the comparison
        // gives false in that round.
        EXPECT_EQ(Eval("load(bc) ~= nil").AsBool(), allow);
    }
}

TEST_F(LuaMgrTest, RegistersOverSeveralFramesWithProgressThenCompletesOnce) {
    WriteScripts({{"Main", ""}});
    std::vector<int> ticks;
    int completes = 0;
    // Init is called directly so that the time before completion can be observed; Start would
    // return with the runtime already usable.
    LuaMgr::Inst().Init("Main", [&](int p) { ticks.push_back(p); }, [&] { ++completes; });
    EXPECT_EQ(completes, 0) << "Init returns before the registration ends";
    engine->RunFrames(60);
    EXPECT_EQ(completes, 1);
    // This has to be fatal, because back() below needs at least one element.
    ASSERT_GE(ticks.size(), 2u) << "registration should take more than one frame";
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    EXPECT_EQ(ticks.back(), 100);
}

TEST_F(LuaMgrTest, GlobalsAreNullBeforeInitAndReInitInvalidatesOldHandles) {
    EXPECT_FALSE(LuaMgr::Inst().GetGlobalTable("Lobby").IsValid());
    Start({{"Main", "Lobby = {}"}, {"Second", "Lobby = {second = true}"}});
    script::ScriptTable first = LuaMgr::Inst().GetGlobalTable("Lobby");
    ASSERT_TRUE(first.IsValid());
    EXPECT_FALSE(LuaMgr::Inst().GetGlobalFunction("Lobby").IsValid()) << "a table is not a function";
    // The old runtime goes away at once, which makes the first handle invalid, while the new one
    // becomes ready only after further frames.
    LuaMgr::Inst().Init("Second");
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(LuaMgr::Inst().IsReady()) << "no constructor until the new runtime completes";
    ASSERT_TRUE(engine->RunUntil([] { return LuaMgr::Inst().IsReady(); }, 5));
    EXPECT_TRUE(LuaMgr::Inst().GetGlobalTable("Lobby").Get("second").AsBool());
    EXPECT_TRUE(LuaMgr::Inst().HasScript("Second"));
    // Script names are case-sensitive.
    EXPECT_FALSE(LuaMgr::Inst().HasScript("second"));
}

TEST_F(LuaMgrTest, Md5IsLowerCaseHexOfUtf8) {
    EXPECT_EQ(LuaMgr::GetMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(LuaMgr::GetMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(LuaMgrTest, PictureCacheNamesFilesByTheUtf16HashOfTheUrl) {
    // Each unit is added to 31 times the hash so far: 97, then 97 * 31 + 98 = 3105, then 3105 * 31
    // + 99 = 96354.
    EXPECT_EQ(LuaMgr::UrlHash("abc"), 96354);
    EXPECT_EQ(LuaMgr::UrlHash(""), 0);
    // "\u4f60" is one UTF-16 unit (0x4f60); an astral character is two (a surrogate pair).
    EXPECT_EQ(LuaMgr::UrlHash("\xe4\xbd\xa0"), 0x4f60);
    EXPECT_EQ(LuaMgr::UrlHash("\xf0\x9f\x98\x80"), 0xD83D * 31 + 0xDE00);
    EXPECT_EQ(LuaMgr::UrlHash("polygenelubricants"), INT32_MIN) << "wraps as a signed 32-bit integer";
    // A negative hash keeps its minus sign in the file name.
    EXPECT_EQ(engine::Files::GetFileName(LuaMgr::PictureCachePath("polygenelubricants")), "-2147483648");
    EXPECT_EQ(engine::Files::GetFileName(LuaMgr::PictureCachePath("abc")), "96354");
}

TEST_F(LuaMgrTest, PictureCacheRoundTripsAndRefusesNonImages) {
    const std::string url = "http://pictures.test/a.png";
    EXPECT_EQ(LuaMgr::LoadURLTexture2D(url), nullptr);
    engine::Texture2D tex(3, 2);
    // The last pixel of a 3 by 2 picture is used, so swapped axes would not go unnoticed.
    tex.SetPixel32(2, 1, {10, 20, 30, 255});
    LuaMgr::SaveURLTexture2D(url, &tex);
    std::shared_ptr<engine::Texture2D> back = LuaMgr::LoadURLTexture2D(url);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->GetPixel32(2, 1).g, 20);
    EXPECT_EQ(back.use_count(), 1) << "the caller owns the picture";
    // The cached file is overwritten with text, so the file exists but cannot be decoded; that
    // gives null just as a missing file does.
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(LuaMgr::PictureCachePath(url), "not a picture"));
    EXPECT_EQ(LuaMgr::LoadURLTexture2D(url), nullptr);
}

TEST_F(LuaMgrTest, MacAddressWalkStopsAtEn0OrTheFirstAddress) {
    using Itf = engine::NetworkInterfaces::Interface;
    auto itf = [](std::string name, std::vector<std::uint8_t> mac) {
        Itf i;
        i.name = std::move(name);
        i.mac = std::move(mac);
        return i;
    };
    const std::vector<std::uint8_t> wlan{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}, eth{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    // The interfaces are walked in order. The walk ends at en0 even if it has no address, and
    // otherwise at the first entry that has one. Bytes are written as two upper-case digits
    // without separators, so 0x00, 0x1a begins "001A".
    struct Case {
        const char* what;
        std::vector<Itf> interfaces;
        std::string expected;
    } cases[] = {
        {"loopback then wireless", {itf("lo", {}), itf("wlan0", wlan)}, "001A2B3C4D5E"},
        {"en0 ends the walk even when empty", {itf("en0", {}), itf("wlan0", wlan)}, ""},
        {"first non-empty wins", {itf("eth0", eth), itf("wlan0", wlan)}, "AABBCCDDEEFF"},
        {"no address at all", {itf("lo", {}), itf("tun0", {})}, ""},
        {"no interfaces", {}, ""},
    };
    for (const Case& c : cases) {
        engine::NetworkInterfaces::SetProvider([&] { return c.interfaces; });
        EXPECT_EQ(LuaMgr::GetMacAddress(), c.expected) << c.what;
    }
    // The last provider refers to a local of this test, so it has to be removed before the test
    // returns.
    engine::NetworkInterfaces::SetProvider({});
}

TEST_F(LuaMgrTest, TransformParentingResetsLocalValues) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    parent->GetTransform()->SetPosition({5, 0, 0});
    engine::GameObject* a = engine::GameObject::Create("a");
    a->GetTransform()->SetPosition({1, 2, 3});
    a->GetTransform()->SetLocalScale({4, 4, 4});
    // The child gives up its old placement: its local position becomes zero and its local scale
    // one, so it sits at the parent's position with the parent's scale.
    LuaMgr::SetTransformParent(*a->GetTransform(), parent->GetTransform());
    EXPECT_EQ(a->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_EQ(a->GetTransform()->GetLocalPosition(), engine::Vector3::zero());
    EXPECT_EQ(a->GetTransform()->GetLocalScale(), engine::Vector3::one());

    engine::GameObject* b = engine::GameObject::Create("b");
    b->GetTransform()->SetLocalScale({4, 4, 4});
    LuaMgr::SetTransformParentKeepScale(*b->GetTransform(), parent->GetTransform());
    EXPECT_EQ(b->GetTransform()->GetLocalPosition(), engine::Vector3::zero());
    // Under a parent scaled by 2, a world scale of 4 means that the local scale has become 2.
    EXPECT_EQ(b->GetTransform()->GetLossyScale(), engine::Vector3(4, 4, 4)) << "world scale stays";
}

TEST_F(LuaMgrTest, LooseScriptFilesSearchSubDirectoriesFirst) {
    tmp.Write("src/top.lua", "top");
    tmp.Write("src/a/deep.lua", "deep a");
    tmp.Write("src/b/deep.lua", "deep b");
    tmp.Write("src/b/deep.lua.bak", "backup");
    tmp.Write("src/notlua.txt", "x");
    EXPECT_TRUE(LuaMgr::FindFile(tmp.Path("src"), "top.lua"));
    EXPECT_FALSE(LuaMgr::FindFile(tmp.Path("src"), "notlua.txt"));
    // Both top.lua and the two deep.lua files match the pattern. Getting "deep a" shows that
    // sub-directories come before the directory's own files, and a before b.
    EXPECT_EQ(LuaMgr::ReadFile(tmp.Path("src"), "*.lua"), "deep a");
    EXPECT_EQ(LuaMgr::ReadFile(tmp.Path("src"), "missing.lua"), std::nullopt);
    // The text comes back unchanged, and a missing file gives no value, which keeps it distinct
    // from an empty one.
    EXPECT_EQ(LuaMgr::EncryptLuaFile(tmp.Path("src/top.lua")), "top");
    EXPECT_EQ(LuaMgr::EncryptLuaFile(tmp.Path("src/none.lua")), std::nullopt);
}

}  // namespace
}  // namespace host
