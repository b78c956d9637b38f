/*
 * Holds the script bindings against two lists: the slot table below, which fixes names and order,
 * and the class files of the script API package, which name the members of each class. The fixture
 * loads those files as script modules, reads the registered names straight from the Lua registry
 * tables, and compares the two as sets. The remaining tests run short Lua snippets to check
 * singletons, creation, hidden members and static helpers. Snippets within one test share a Lua
 * state, so a global set by one is there for the next.
 */
#include "bind/BindCustom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "script/lua/ClassRegistry.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

// The script API package (tests/scriptapi) holds one file per class of the game's list, with
// every member scripts may reach on the class; its scripts call each one when the package runs
// (tests/integration/ScriptApi_test.cpp). Here the same files are held against what the
// runtime registered, name by name.
const std::string kApiScripts = std::string(GH_SOURCE_DIR) + "/tests/scriptapi/bundles/script.ab";

// The classes of the game's list in registration order; the slots of the presentation
// components stay empty until their classes exist.
struct Slot {
    const char* name;
    // False marks a slot that is expected to have a name but no bind function yet.
    bool filled;
};
// Position counts: entry i is compared with BindCustom::Entries()[i], so a class added in the
// middle there must be added at the same place here.
constexpr Slot kSlots[] = {
    {"AnimEvent", true}, {"ButtonSound", true}, {"CameraPlaneView", true}, {"ChangeColor", true},
    {"ClientSocket", true}, {"DebugInfo", true}, {"EventTriggerListener", true}, {"MyFancyScrollView", true},
    {"GameFrame", true}, {"HpSplitLine", true}, {"HttpHelper", true}, {"LocalData", true},
    {"Vantlist", true}, {"VantlistHorizontal", true}, {"VantlistVertical", true}, {"LuaBehaviour", true},
    {"LuaBehaviour.LuaUIControls", true}, {"LuaMgr", true}, {"LuaProfiler", true}, {"EffectPool", true},
    {"ResMgr", true}, {"RibbonEffect", true}, {"SceneHelper", true}, {"SoundPool", true},
    {"Teach", true}, {"ThirdChannel", true}, {"TimeEvent", true}, {"UIImage3D", true},
    {"UpDownEventTrigger", true}, {"VoiceSystem", true}, {"ListInt", true}, {"DictIntStr", true},
    {"String", true}, {"VoiceCompleteCode", true},
};

// Splits at whitespace and drops duplicates and order: "b a b" gives {a, b}, and an empty text
// gives an empty set.
std::set<std::string> Split(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

// What a class shows scripts beyond its base class: class-level names (static functions and
// static properties) and instance-level names (methods and properties).
struct Surface {
    std::set<std::string> statics, instance;
};

class BindCustomTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        // Main is empty so that starting the host runs nothing of its own; Probe is a module that
        // the HasScript checks can look for.
        Scripts scripts{{"Main", ""}, {"Probe", "return {}"}};
        for (const std::string& path : engine::Files::ListFiles(kApiScripts, "*.lua", false)) {
            std::string name = std::filesystem::path(path).stem().string();
            // The package's own Main is skipped, or it would replace the empty one and run at
            // start. The others are keyed by file name without extension, which is the name
            // require uses.
            if (name != "Main") scripts[name] = engine::Files::ReadAllText(path).value_or("");
        }
        Start(scripts);
    }

    // The names of the registry table behind `ref`: its function entries, or all of them.
    std::set<std::string> Keys(int ref, bool functionsOnly) {
        lua_State* s = L();
        std::set<std::string> out;
        // Puts the table on the stack, followed by nil as the key that makes lua_next start at the
        // beginning.
        lua_rawgeti(s, LUA_REGISTRYINDEX, ref);
        lua_pushnil(s);
        while (lua_next(s, -2) != 0) {
            // The key type is checked before lua_tostring is called, because that function turns a
            // number key into a string in place, which would confuse the next lua_next.
            if (lua_type(s, -2) == LUA_TSTRING && (!functionsOnly || lua_type(s, -1) == LUA_TFUNCTION))
                out.insert(lua_tostring(s, -2));
            // Drops the value but keeps the key, which lua_next needs to find the following entry.
            lua_pop(s, 1);
        }
        // After the last entry lua_next has removed the key, so just the table is left to pop; the
        // stack ends as it began.
        lua_pop(s, 1);
        return out;
    }
    // From the class table just the functions count, so a nested class or enumeration table such
    // as LuaUIControls is not taken for a static member. The names behind staticsRef are added
    // whatever their type.
    Surface All(const script::detail::ClassInfo& c) {
        Surface out{Keys(c.classTableRef, true), Keys(c.membersRef, false)};
        for (const std::string& n : Keys(c.staticsRef, false)) out.statics.insert(n);
        return out;
    }
    Surface Own(const std::string& className) {
        const auto* c = LuaMgr::Inst().scriptRuntime->Classes().FindByName(className);
        // An unregistered class gives an empty surface, which then shows up as a difference from
        // its listed members.
        if (!c) return {};
        Surface own = All(*c);
        // Inherited names are taken out by name, so a member that the class declares again under
        // its base's name also disappears from the result and must not be listed in its class
        // file.
        if (c->base) {
            Surface base = All(*c->base);
            for (const std::string& n : base.statics) own.statics.erase(n);
            for (const std::string& n : base.instance) own.instance.erase(n);
        }
        return own;
    }
    // The members a class file of the package lists: class, then "statics|instance" names.
    std::pair<std::string, Surface> Listed(const std::string& module) {
        // The "or {}" parts matter: ipairs stops at the first nil, so a missing statics table
        // would otherwise hide staticFields as well. The order that pairs yields is of no concern,
        // since the names end up in sets.
        std::string text = Eval(R"((function()
            local def = require(')" + module + R"(')
            local function names(...)
                local out = {}
                for _, t in ipairs({...}) do for n in pairs(t) do out[#out + 1] = n end end
                return table.concat(out, ' ')
            end
            return def.class .. '|' .. names(def.statics or {}, def.staticFields or {}) .. '|' ..
                   names(def.methods or {}, def.fields or {})
        end)())").AsString();
        // For "A|f g|h" the bars are at 1 and 5, so the class is "A", the statics are the 3
        // characters from 2, "f g", and the instance part is "h".
        std::size_t a = text.find('|'), b = text.find('|', a + 1);
        return {text.substr(0, a), Surface{Split(text.substr(a + 1, b - a - 1)), Split(text.substr(b + 1))}};
    }
};

TEST_F(BindCustomTest, EachSlotHoldsItsClassAndOnlyThePresentationSlotsWait) {
    auto entries = BindCustom::Entries();
    // Stops the test on a different size, since the loop indexes both lists with the same i.
    ASSERT_EQ(entries.size(), std::size(kSlots));
    ASSERT_EQ(BindCustom::GetBindList().size(), std::size(kSlots));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(std::to_string(i + 1) + " " + kSlots[i].name);
        EXPECT_EQ(entries[i].name, kSlots[i].name);
        EXPECT_EQ(static_cast<bool>(entries[i].fn), kSlots[i].filled)
            << (kSlots[i].filled ? "a filled slot was lost" : "a waiting slot got a class: mark it filled here");
        if (kSlots[i].filled) {
            // The name is evaluated as a Lua expression, so "LuaBehaviour.LuaUIControls" also
            // proves that the nested class is reached through its outer one.
            EXPECT_TRUE(Eval("type(" + entries[i].name + ") == 'table'").AsBool());
        }
    }
}

// Every filled class shows scripts exactly what its class file lists: nothing listed is
// missing, nothing else is reachable (the host-only members stay host-side).
TEST_F(BindCustomTest, EachClassShowsScriptsExactlyItsListedMembers) {
    std::map<std::string, Surface> listed;
    // Only the instance half is used here, as a plain set of module names.
    const Surface suites{{}, Split(Eval("table.concat(require('ScriptApiSuites'), ' ')").AsString())};
    for (const std::string& path : engine::Files::ListFiles(kApiScripts, "Api_*.lua", false)) {
        std::string module = std::filesystem::path(path).stem().string();
        EXPECT_TRUE(suites.instance.count(module)) << module << " is not listed in ScriptApiSuites";
        auto [className, members] = Listed(module);
        // Keyed by the class name written inside the file, not by the module name, to match
        // kSlots.
        listed[className] = members;
    }
    for (const Slot& slot : kSlots) {
        if (!slot.filled || std::string(slot.name) == "VoiceCompleteCode") continue;  // an enumeration
        SCOPED_TRACE(slot.name);
        auto file = listed.find(slot.name);
        ASSERT_NE(file, listed.end()) << "no class file in the script API package";
        Surface own = Own(slot.name);
        // Set equality works both ways: it fails on a listed name that is not registered and on a
        // registered name that is not listed.
        EXPECT_EQ(own.statics, file->second.statics) << "static members and fields";
        EXPECT_EQ(own.instance, file->second.instance) << "instance members and fields";
    }
}

TEST_F(BindCustomTest, SingletonsAreTheSameObjectOnEveryRead) {
    // The == operator could be satisfied by an equality metamethod; rawequal shows that both reads
    // give the very same Lua value.
    EXPECT_TRUE(Eval("LuaMgr.Inst == LuaMgr.Inst and rawequal(LuaMgr.Inst, LuaMgr.Inst)").AsBool());
    // Script names are case-sensitive: 'Probe' is found and 'probe' is not.
    EXPECT_TRUE(Eval("LuaMgr.Inst:HasScript('Probe') and not LuaMgr.Inst:HasScript('probe')").AsBool());
    EXPECT_TRUE(Eval("ResMgr.Inst == ResMgr.Inst").AsBool());
    EXPECT_TRUE(Eval("ResMgr.Inst:HasScript('Probe') and not ResMgr.Inst:HasScript('Nope')").AsBool());
    EXPECT_EQ(Eval("ResMgr.appVer").AsString(), "1.1.3");
    EXPECT_EQ(Eval("ResMgr.resVer").AsString(), "1.0.1");
}

TEST_F(BindCustomTest, WhatScriptsMayCreate) {
    // c is left global on purpose, because the checks that follow read it from separate snippets.
    EXPECT_EQ(Run("c = LuaBehaviour.LuaUIControls(); c.type = LuaBehaviour.LuaUIControls.LuaUIType.Button"), "");
    EXPECT_EQ(Eval("c.type").AsInt(), 1);
    EXPECT_TRUE(Eval("c.obj == nil").AsBool());
    // A component has to come from AddComponent, so calling its class raises an error, unlike the
    // plain types two lines below.
    EXPECT_NE(Run("LuaBehaviour()").find("cannot be created"), std::string::npos);
    EXPECT_EQ(Run("local l = ListInt(); local d = DictIntStr(); local s = String('x'); local h = SceneHelper()"), "");
}

TEST_F(BindCustomTest, HostOnlyMembersAreNotReachable) {
    // Init is tried both on the class and on the instance, since a member could leak through
    // either table.
    for (const char* code : {"LuaMgr.Init('Main')", "LuaMgr.Inst:Init('Main')", "LuaMgr.Inst:DoFile('Probe')",
                             "LuaMgr.Inst:NewObject('Probe')", "LuaMgr.ReadFile('.', '*')", "LuaBehaviour.SetSound(nil)"})
        EXPECT_NE(Run(code).find("has no member"), std::string::npos) << code;
}

TEST_F(BindCustomTest, BehavioursExposeTheirTableAndRate) {
    ASSERT_EQ(Run(R"(
        local go = GameObject('b')
        b = go:AddComponent(LuaBehaviour)
        b.frameRateTime = 0.25
        b.table = {name = 'mine'}
        b.controls = {LuaBehaviour.LuaUIControls()})"), "");
    // 0.25 has an exact binary form, so the value can be compared for equality after its way
    // through Lua.
    EXPECT_EQ(Eval("b.frameRateTime").AsNumber(), 0.25);
    EXPECT_EQ(Eval("b.table.name").AsString(), "mine");
    EXPECT_EQ(Eval("#b.controls").AsInt(), 1);
    // The elements are type-checked too: a list holding a number is refused, though a list of
    // LuaUIControls was accepted above.
    EXPECT_NE(Run("b.controls = {1}"), "");
    EXPECT_EQ(Eval("LuaBehaviour.GetDeviceGeneration()").AsString(), "Unknown");
    EXPECT_EQ(Eval("#LuaBehaviour.GetDeviceId()").AsInt(), 32);
}

TEST_F(BindCustomTest, StaticHelpersAreReachable) {
    // This is the published MD5 test value for "abc", so it checks the digest itself and not just
    // that the call works.
    EXPECT_EQ(Eval("LuaMgr.GetMD5('abc')").AsString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(Eval("LuaMgr.GetMD5(nil) == nil").AsBool()) << "never raises: nil (null) gives nil";
    EXPECT_EQ(Eval("LuaMgr.LoadURLTexture2D('http://nothing.cached/') == nil").AsBool(), true);
    EXPECT_EQ(Run("LuaMgr.Vibrate(); LuaMgr.Vibrate()"), "");
    // Exactly two, one for each call above, which relies on the counter standing at zero when the
    // test begins.
    EXPECT_EQ(engine::Device::vibrateCount(), 2);
    // The second PopSample has no open sample left to close and still must not raise an error.
    EXPECT_EQ(Run("LuaProfiler.PushSample('x'); LuaProfiler.PopSample(); LuaProfiler.PopSample()"), "");
}

}  // namespace
}  // namespace host
