/*
 * Checks how an update manifest is read from JSON and written back. Absent members take defaults,
 * a write and re-read gives an equal value, and malformed text yields no value but an error
 * message. The URL defaults derive from a global setting, which the fixture overrides before each
 * test and resets afterwards.
 */
#include "update/UpdateInfo.h"

#include <gtest/gtest.h>

#include "engine/platform/Settings.h"

using host::UpdateInfo;

namespace {

class UpdateInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Reset();
        engine::Settings::Override(engine::Settings::UpdateBaseUrl, "http://127.0.0.1:8888/app/");
    }
    void TearDown() override { engine::Settings::Reset(); }
};

TEST_F(UpdateInfoTest, MissingMembersKeepTheDefaultsAndOthersAreIgnored) {
    std::string error;
    auto info = UpdateInfo::Parse(R"({"resVer":"1.0.7","unknown":5,"gateUrl":"http://g/x"})", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->resVer, "1.0.7");
    EXPECT_EQ(info->gateUrl, "http://g/x");
    EXPECT_EQ(info->appVer, "1.0.1");
    // The base URL setting without its trailing '/'.
    for (const std::string* url : {&info->appUrl, &info->updateUrl, &info->updateUrl2, &info->testUpdateUrl})
        EXPECT_EQ(*url, "http://127.0.0.1:8888/app");
}

TEST_F(UpdateInfoTest, WritesAllSevenMembersCompactlyInDeclarationOrder) {
    std::string error;
    // The input has the members in reverse order and with extra spaces, so neither can carry over
    // into the output unnoticed.
    auto info = UpdateInfo::Parse(
        R"({ "gateUrl" : "g", "testUpdateUrl":"t", "updateUrl2":"u2", "updateUrl":"u", "resVer":"2.0.0", "appUrl":"a", "appVer":"1.1.3" })",
        error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->ToJson(),
              R"({"appVer":"1.1.3","appUrl":"a","resVer":"2.0.0","updateUrl":"u","updateUrl2":"u2","testUpdateUrl":"t","gateUrl":"g"})");
    auto back = UpdateInfo::Parse(info->ToJson(), error);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *info);
}

TEST_F(UpdateInfoTest, DamagedTextIsReportedNotGuessed) {
    // A wrong type fails even where absence does not: leaving out appVer gives the default, but
    // null is an error.
    const char* cases[] = {"", "not json", "[1,2]", R"({"resVer":102})", R"({"appVer":null})", "{\"resVer\":\"1.0.2\""};
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(UpdateInfo::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
