/*
 * Checks what Lua scripts can and cannot reach through the class bindings. The fixture starts a
 * script host with an empty Main and a small Probe module, and the tests send it snippets: Run
 * gives back the error text, which is empty on success, and Eval gives back a value. The C++ side
 * is consulted for the bind list and for effects that scripts cannot see, such as the vibration
 * count.
 */
#include "script/BindCustom.h"

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class BindCustomTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}, {"Probe", "return {}"}});
    }
};

TEST_F(BindCustomTest, ListHasEveryClassInOrder) {
    auto entries = BindCustom::Entries();
    ASSERT_EQ(entries.size(), 34u);
    ASSERT_EQ(BindCustom::GetBindList().size(), 34u);
    // Names are pinned at chosen indices only. An entry added or dropped in a gap still shows up,
    // through the size check and the shift it causes in later names.
    const std::pair<std::size_t, const char*> fixed[] = {
        {0, "AnimEvent"}, {1, "ButtonSound"}, {8, "GameFrame"}, {12, "Vantlist"}, {13, "VantlistHorizontal"}, {14, "VantlistVertical"},
        {15, "LuaBehaviour"}, {16, "LuaBehaviour.LuaUIControls"}, {17, "LuaMgr"}, {18, "LuaProfiler"},
        {19, "EffectPool"}, {20, "ResMgr"}, {22, "SceneHelper"}, {23, "SoundPool"}, {30, "ListInt"}, {31, "DictIntStr"}, {32, "String"}};
    for (auto [i, name] : fixed) EXPECT_EQ(entries[i].name, name) << i;
    // Every class that is registered is reachable under its name.
    for (const auto& e : entries) {
        // An entry may hold a place in the list without a registration function, and then there is
        // no Lua name to look up.
        if (!e.fn) continue;
        EXPECT_TRUE(Eval("type(" + e.name + ") == 'table'").AsBool()) << e.name;
    }
}

TEST_F(BindCustomTest, SingletonsAreTheSameObjectOnEveryRead) {
    // The == operator can be answered by a metamethod, while rawequal compares identity. Together
    // they show that both reads return the same Lua object, not two wrappers that compare equal.
    EXPECT_TRUE(Eval("LuaMgr.Inst == LuaMgr.Inst and rawequal(LuaMgr.Inst, LuaMgr.Inst)").AsBool());
    EXPECT_TRUE(Eval("LuaMgr.Inst:HasScript('Probe') and not LuaMgr.Inst:HasScript('probe')").AsBool());
    EXPECT_TRUE(Eval("ResMgr.Inst == ResMgr.Inst").AsBool());
    EXPECT_TRUE(Eval("ResMgr.Inst:HasScript('Probe') and not ResMgr.Inst:HasScript('Nope')").AsBool());
    EXPECT_EQ(Eval("ResMgr.appVer").AsString(), "1.1.3");
    EXPECT_EQ(Eval("ResMgr.resVer").AsString(), "1.0.1");
}

TEST_F(BindCustomTest, WhatScriptsMayCreate) {
    // The variable c is global on purpose: the Eval calls below are separate chunks and could not
    // see a local.
    EXPECT_EQ(Run("c = LuaBehaviour.LuaUIControls(); c.type = LuaBehaviour.LuaUIControls.LuaUIType.Button"), "");
    EXPECT_EQ(Eval("c.type").AsInt(), 1);
    EXPECT_TRUE(Eval("c.obj == nil").AsBool());
    EXPECT_NE(Run("LuaBehaviour()").find("cannot be created"), std::string::npos);
    EXPECT_EQ(Run("local l = ListInt(); local d = DictIntStr(); local s = String('x'); local h = SceneHelper()"), "");
}

TEST_F(BindCustomTest, HostOnlyMembersAreNotReachable) {
    // Init is tried both on the class and on the instance, as a member hidden from one could still
    // be found through the other.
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
    EXPECT_EQ(Eval("b.frameRateTime").AsNumber(), 0.25);
    EXPECT_EQ(Eval("b.table.name").AsString(), "mine");
    EXPECT_EQ(Eval("#b.controls").AsInt(), 1);
    EXPECT_NE(Run("b.controls = {1}"), "");
    EXPECT_EQ(Eval("LuaBehaviour.GetDeviceGeneration()").AsString(), "Unknown");
    EXPECT_EQ(Eval("#LuaBehaviour.GetDeviceId()").AsInt(), 32);
}

TEST_F(BindCustomTest, StaticHelpersAreReachable) {
    // This is the well-known MD5 test value for abc, in lower-case hex.
    EXPECT_EQ(Eval("LuaMgr.GetMD5('abc')").AsString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Eval("LuaMgr.LoadURLTexture2D('http://nothing.cached/') == nil").AsBool(), true);
    EXPECT_EQ(Run("LuaMgr.Vibrate(); LuaMgr.Vibrate()"), "");
    EXPECT_EQ(engine::Device::vibrateCount(), 2);
    // There is one pop more than there are pushes, and the unmatched one must not raise a script
    // error.
    EXPECT_EQ(Run("LuaProfiler.PushSample('x'); LuaProfiler.PopSample(); LuaProfiler.PopSample()"), "");
}

}  // namespace
}  // namespace host
