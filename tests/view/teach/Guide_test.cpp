/*
 * Destroys hint objects and checks what their Guide component tells the scripts. Each hint carries
 * an id, which goes to the scripts' Lobby.saveGuide on destruction. The calls land in a script
 * table that the assertions read back.
 */
#include "view/teach/Guide.h"

#include <gtest/gtest.h>

#include "view/ViewFixture.h"

namespace host {
namespace {

class GuideTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Start({{"Main", ""}});
    }
    void DestroyGuide(int id) {
        GameObject* go = GameObject::Create("Hint");
        go->AddComponent<Guide>()->GuideId = id;
        engine::Destroy(go);
    }
};

TEST_F(GuideTest, DestroyingTheHintReportsItsId) {
    ASSERT_EQ(Run("seen = {}; Lobby = {saveGuide = function(id) seen[#seen + 1] = id end}"), "");
    DestroyGuide(7);
    EXPECT_EQ(Eval("table.concat(seen, ',')").AsString(), "7");

    // seen is a global apart from Lobby, so it outlives the replacement and shows that hints 8 and
    // 9 added nothing.
    ASSERT_EQ(Run("Lobby = nil"), "");
    DestroyGuide(8);
    ASSERT_EQ(Run("Lobby = {}"), "");
    DestroyGuide(9);
    EXPECT_EQ(Eval("table.concat(seen, ',')").AsString(), "7");
    EXPECT_TRUE(log.Contains("Lobby has no function \"saveGuide\"; hint 9", engine::LogType::Warning)) << log.Dump();
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(GuideTest, AfterTheScriptsAreGoneNothingIsCalled) {
    ASSERT_EQ(Run("Lobby = {saveGuide = function(id) error('called') end}"), "");
    GameObject* go = GameObject::Create("Hint");
    go->AddComponent<Guide>()->GuideId = 1;
    // Must come before the hint is destroyed, so that the hook runs without a manager.
    LuaMgr::DestroyInstance();
    engine::Destroy(go);
    EXPECT_FALSE(LuaMgr::HasInstance()) << "the hook does not bring the script manager back";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace host
