/*
 * Checks a settings table built from three layers: an override beats a value from the loaded file,
 * which beats a defined default. Load replaces the file layer, Override adds to the top layer, and
 * the getters convert the winning text on demand. Some names are marked secret, and their values
 * are masked wherever settings are described or logged.
 */
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::LogType;
using engine::Settings;

// Reset in TearDown drops the overrides and loaded values, which would otherwise carry over to the
// next test.
class SettingsTest : public testing::Test {
protected:
    void TearDown() override { Settings::Reset(); }
    gh::test::TempDir dir;
    gh::test::LogCapture log;
};

TEST_F(SettingsTest, BuiltInDefaults) {
    // The address is checked in pieces, by scheme, port with path, and last character, so the host
    // itself may change without breaking the test.
    EXPECT_EQ(Settings::GetString(Settings::UpdateBaseUrl).rfind("http://", 0), 0u);
    EXPECT_NE(Settings::GetString(Settings::UpdateBaseUrl).find(":8888/app"), std::string::npos);
    EXPECT_EQ(Settings::GetString(Settings::UpdateBaseUrl).back(), 'p');  // no trailing '/'
    EXPECT_EQ(Settings::GetString(Settings::CrashReportAppId).size(), 10u);
    EXPECT_EQ(Settings::GetString(Settings::VoiceAppKey), "");
    EXPECT_TRUE(Settings::IsSecret(Settings::VoiceAppKey));
    EXPECT_FALSE(Settings::IsSecret(Settings::VoiceAppId));
    EXPECT_FALSE(Settings::Has("noSuchKey"));
    EXPECT_EQ(Settings::GetString("noSuchKey", "fb"), "fb");
}

TEST_F(SettingsTest, PrecedenceOverrideFileDefault) {
    // The lowest of the three layers for "port": 80 is hidden by 8080 from the file, and that by
    // the override 9000.
    Settings::Define("port", "80");
    std::string path = dir.Write("settings.json", R"({"port": 8080, "voiceAppKey": "s3cr3t", "debug": true, "extra": "x"})");
    ASSERT_TRUE(Settings::Load(path));
    EXPECT_EQ(Settings::GetInt("port"), 8080);
    // The JSON boolean is kept as text, so it reads back as the string "true".
    EXPECT_EQ(Settings::GetString("debug"), "true");
    EXPECT_EQ(Settings::GetString("extra"), "x");
    ASSERT_TRUE(Settings::Override("port=9000"));
    EXPECT_EQ(Settings::GetInt("port"), 9000);
    // Overrides survive a reload of the file; the file's values are replaced by the reload.
    dir.Write("settings.json", R"({"port": 1})");
    ASSERT_TRUE(Settings::Load(path));
    EXPECT_EQ(Settings::GetInt("port"), 9000);
    EXPECT_FALSE(Settings::Has("extra"));
    EXPECT_EQ(Settings::GetString("voiceAppKey"), "");
    ASSERT_TRUE(Settings::Override("url=http://a/b?c=d"));  // only the first '=' splits
    EXPECT_EQ(Settings::GetString("url"), "http://a/b?c=d");
    ASSERT_TRUE(Settings::Override("empty="));
    EXPECT_TRUE(Settings::Has("empty"));
    // An empty override still counts as set, so the fallback "fb" is not used.
    EXPECT_EQ(Settings::GetString("empty", "fb"), "");
}

TEST_F(SettingsTest, GetIntNeedsAWholeNumber) {
    // The entire text has to be an int: "4x" and "1.5" are not cut down to 4 and 1, and
    // 99999999999 does not fit in 32 bits. All of these give the fallback -1.
    const std::pair<const char*, int> cases[] = {{"42", 42}, {"-7", -7}, {"4x", -1}, {"", -1}, {"1.5", -1}, {"99999999999", -1}};
    for (auto [text, want] : cases) {
        Settings::Override("n", text);
        EXPECT_EQ(Settings::GetInt("n", -1), want) << text;
    }
}

TEST_F(SettingsTest, BadInputIsLoggedAndIgnored) {
    // A file that does not exist is a normal case: Load returns true and logs no error. Only a
    // file that is present but cannot be parsed makes it fail.
    EXPECT_TRUE(Settings::Load(dir.Path("missing.json")));
    EXPECT_EQ(log.ErrorCount(), 0);
    std::string path = dir.Write("settings.json", "{ not json");
    EXPECT_FALSE(Settings::Load(path));
    EXPECT_TRUE(log.Contains("settings.json", LogType::Error));
    dir.Write("settings.json", R"({"a": [1], "b": null, "c": "ok"})");
    EXPECT_TRUE(Settings::Load(path));
    // The array and the null are skipped with one warning each, and "c" from the same file still
    // loads.
    EXPECT_EQ(log.Count(LogType::Warning), 2);
    EXPECT_EQ(Settings::GetString("c"), "ok");
    // An override needs both an "=" and a name in front of it.
    EXPECT_FALSE(Settings::Override("novalue"));
    EXPECT_FALSE(Settings::Override("=value"));
}

TEST_F(SettingsTest, SecretsNeverReachTheLogInClear) {
    // The third argument marks a setting as secret, so masking must work for names defined at run
    // time as well as for built-in ones.
    Settings::Define("gatewayToken", "", true);
    Settings::Override("voiceAppKey=TOPSECRET1");
    Settings::Override("gatewayToken=TOPSECRET2");
    Settings::Override("voiceAppId", "app-123");
    std::string d = Settings::Describe();
    EXPECT_EQ(d.find("TOPSECRET"), std::string::npos) << d;
    // The newline in the search text matters: it shows that nothing follows the asterisks on that
    // line.
    EXPECT_NE(d.find("voiceAppKey=***\n"), std::string::npos) << d;
    EXPECT_NE(d.find("gatewayToken=***\n"), std::string::npos) << d;
    EXPECT_NE(d.find("voiceAppId=app-123\n"), std::string::npos) << d;
    // A malformed override that carries a secret is reported without its text.
    Settings::Override("TOPSECRET3");
    for (const auto& m : log.Messages()) EXPECT_EQ(m.find("TOPSECRET"), std::string::npos) << m;
    // Unset secrets show as empty, so a missing key is visible.
    Settings::Reset();
    EXPECT_NE(Settings::Describe().find("voiceAppKey=\n"), std::string::npos);
}
