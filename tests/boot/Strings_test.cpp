/*
 * Checks the launcher's text table: its built-in texts, how Parse lays the strings of a JSON
 * object over them, and which table Current hands out. Parse results are compared with a
 * default-constructed Strings, so a key that is absent or unusable shows up as a kept default.
 * Strings::Inst is static and shared, which is why the last test clears it both before and after
 * use.
 */
#include "boot/Strings.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace host {
namespace {

TEST(Strings, DefaultsAreTheLauncherTexts) {
    Strings s;
    EXPECT_EQ(s.checkapp, "检查游戏版本更新");
    EXPECT_EQ(s.checkres, "检查游戏资源包更新");
    EXPECT_EQ(s.downloadres, "正在下载游戏资源包");
    EXPECT_EQ(s.decompressres, "正在解压游戏资源包（不消耗流量）");
    EXPECT_EQ(s.needupdateapp, "有新版本需要更新！");
    EXPECT_EQ(s.needupdateres,
              "检测到游戏当前版本需要更新，本次更新的文件大小约为{0}，点击确认即可进行下载更新，点击取消退出游戏."
              "<color=#f09f00> 建议在WiFi网络下载新版本</color>");
}

// A key is matched by exact case, so "CheckRes" leaves checkres alone, and an unknown key or a
// number where a string belongs is passed over without an error. Input that is not a complete JSON
// object, such as an array or cut-off text, logs an error and still gives the defaults.
TEST(Strings, ParseWritesOnlyTheMembersTheFileSets) {
    const Strings defaults;
    struct Case {
        const char* json;
        const char* checkapp;
        bool othersDefault;
        bool logsError;
    } cases[] = {
        {R"({"checkapp":"A"})", "A", true, false},
        {R"({"checkapp":"A","unknown":"x","CheckRes":"case matters"})", "A", true, false},
        {R"({})", defaults.checkapp.c_str(), true, false},
        {R"({"checkapp":5})", defaults.checkapp.c_str(), true, false},  // not a string: default kept
        {R"(["checkapp"])", defaults.checkapp.c_str(), true, true},
        {R"({"checkapp":)", defaults.checkapp.c_str(), true, true},
        {"", defaults.checkapp.c_str(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh capture for each row, so an error logged by one row is not counted against the
        // next.
        gh::test::LogCapture log;
        Strings s = Strings::Parse(c.json);
        EXPECT_EQ(s.checkapp, c.checkapp);
        EXPECT_EQ(s.checkres, defaults.checkres);
        EXPECT_EQ(s.downloadres, defaults.downloadres);
        EXPECT_EQ(s.decompressres, defaults.decompressres);
        EXPECT_EQ(s.needupdateapp, defaults.needupdateapp);
        EXPECT_EQ(s.needupdateres, defaults.needupdateres);
        EXPECT_EQ(log.ErrorCount() > 0, c.logsError) << log.Dump();
    }
}

TEST(Strings, ParseTakesAllSixKeysWithRichText) {
    Strings s = Strings::Parse(R"({"checkapp":"1","checkres":"2","downloadres":"3","decompressres":"4",
        "needupdateapp":"5","needupdateres":"size {0} <color=#ff0000>red</color>"})");
    EXPECT_EQ(s.checkapp, "1");
    EXPECT_EQ(s.checkres, "2");
    EXPECT_EQ(s.downloadres, "3");
    EXPECT_EQ(s.decompressres, "4");
    EXPECT_EQ(s.needupdateapp, "5");
    EXPECT_EQ(s.needupdateres, "size {0} <color=#ff0000>red</color>");
}

TEST(Strings, CurrentFallsBackToDefaultsUntilInstIsSet) {
    // An Inst left set elsewhere would hide the fallback to the defaults.
    Strings::Inst.reset();
    EXPECT_EQ(Strings::Current().checkapp, Strings().checkapp);
    Strings::Inst = std::make_shared<Strings>(Strings::Parse(R"({"checkapp":"mine"})"));
    EXPECT_EQ(Strings::Current().checkapp, "mine");
    Strings::Inst.reset();
}

}  // namespace
}  // namespace host
