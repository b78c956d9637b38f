/*
 * Checks that scene loads are forwarded to one static callback, which can be set from C++ or from
 * Lua. Init subscribes to the scene manager, del holds the callback, and a registered scene called
 * Arena gives the tests something to load.
 */
#include "script/SceneHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class SceneHelperTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        _source = engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) {});
    }
    // The callback is static and may refer to a test's locals or to a Lua function, so it is
    // cleared before the base fixture is torn down.
    void TearDown() override {
        SceneHelper::del = nullptr;
        engine::SceneManager::UnregisterSceneSource(_source);
        ScriptHostFixture::TearDown();
    }
    int _source = 0;
};

TEST_F(SceneHelperTest, InitTwiceSubscribesOnce) {
    int calls = 0;
    engine::LoadSceneMode seen = engine::LoadSceneMode::Single;
    SceneHelper::Init();
    SceneHelper::Init();
    engine::SceneManager::LoadScene("Arena");  // nothing set: nothing called
    SceneHelper::del = [&](engine::Scene* s, engine::LoadSceneMode m) {
        ++calls;
        seen = m;
        EXPECT_EQ(s->Name(), "Arena");
    };
    engine::SceneManager::LoadScene("Arena", engine::LoadSceneMode::Additive);
    // A second subscription would have made this 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, engine::LoadSceneMode::Additive);
}

TEST_F(SceneHelperTest, ScriptsSetAndClearTheCallback) {
    Start({{"Main", R"(
        loads = {}
        SceneHelper.del = function(scene, mode) loads[#loads + 1] = scene.name .. ':' .. mode end)"}});
    SceneHelper::Init();
    engine::SceneManager::LoadScene("Arena");
    engine::SceneManager::LoadScene("Arena", engine::LoadSceneMode::Additive);
    // The load mode reaches Lua as a number, 0 for Single and 1 for Additive.
    EXPECT_EQ(Eval("table.concat(loads, ',')").AsString(), "Arena:0,Arena:1");
    EXPECT_NE(Run("local x = SceneHelper.del"), "") << "del is write-only";
    ASSERT_EQ(Run("SceneHelper.del = nil"), "");
    engine::SceneManager::LoadScene("Arena");
    // The third load came after del was set to nil, so the count stays at 2.
    EXPECT_EQ(Eval("#loads").AsInt(), 2);
}

}  // namespace
}  // namespace host
