/*
 * Covers a typed key-value store that is kept in memory and saved as a JSON file. Open loads the
 * file, setters change memory and write the file straight away, and Close empties the memory so
 * that a second Open stands in for a restart. The remaining tests cover damaged files, values that
 * JSON cannot hold and locations that cannot be written.
 */
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::LogType;
using engine::Prefs;
using gh::test::LogCapture;
using gh::test::TempDir;

// Prefs is static, so Close in TearDown keeps one test's keys and path out of the next. Tests call
// Open themselves, because some must prepare the file first and one runs without any file.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override { path = dir.Path("prefs.json"); }
    void TearDown() override { Prefs::Close(); }
    TempDir dir;
    std::string path;
};

TEST_F(PrefsTest, TypedValuesAndDefaults) {
    Prefs::Open(path);
    EXPECT_FALSE(Prefs::HasKey("Resolution"));
    EXPECT_EQ(Prefs::GetInt("Resolution"), 0);
    EXPECT_EQ(Prefs::GetInt("Resolution", 7), 7);
    EXPECT_EQ(Prefs::GetString("LoginType"), "");
    EXPECT_EQ(Prefs::GetString("LoginType", "guest"), "guest");
    Prefs::SetInt("Resolution", 720);
    Prefs::SetFloat("Volume", 0.25f);
    Prefs::SetString("InviteRoom", "房间 42");
    EXPECT_TRUE(Prefs::HasKey("Resolution"));
    EXPECT_EQ(Prefs::GetInt("Resolution"), 720);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("InviteRoom"), "房间 42");
    // Asking with the wrong type gives the default.
    EXPECT_EQ(Prefs::GetInt("InviteRoom", -1), -1);
    EXPECT_EQ(Prefs::GetString("Resolution", "none"), "none");
    // Numbers do not convert either: 720 was stored as an int, so reading it as a float gives the
    // default 9.0.
    EXPECT_EQ(Prefs::GetFloat("Resolution", 9.0f), 9.0f);
    // Setting a key again may change its type; the old int is replaced, not kept beside the
    // string.
    Prefs::SetString("Resolution", "now a string");
    EXPECT_EQ(Prefs::GetString("Resolution"), "now a string");
    Prefs::DeleteKey("Resolution");
    EXPECT_FALSE(Prefs::HasKey("Resolution"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("Volume"));
}

TEST_F(PrefsTest, SurvivesRestart) {
    Prefs::Open(path);
    Prefs::SetInt("OpenConsole", 1);
    Prefs::SetFloat("WholeFloat", 2.0f);  // must come back as a float, not an int
    Prefs::SetString("LoginType", "wechat");
    Prefs::SetInt("Gone", 5);
    Prefs::DeleteKey("Gone");
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("OpenConsole"));  // closed: nothing in memory
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("OpenConsole"), 1);
    EXPECT_EQ(Prefs::GetFloat("WholeFloat"), 2.0f);
    EXPECT_EQ(Prefs::GetString("LoginType"), "wechat");
    EXPECT_FALSE(Prefs::HasKey("Gone"));
}

TEST_F(PrefsTest, GarbageFileStartsEmptyAndNextSaveIsWhole) {
    // In order: an object cut short, bytes that are not JSON, valid JSON whose top level is not an
    // object, and an empty file. All four count as damage.
    const std::string damaged[] = {"{\"Resolution\": 72", "\x01\x02garbage", "[1, 2, 3]", ""};
    for (const std::string& text : damaged) {
        dir.Write("prefs.json", text);
        LogCapture log;
        Prefs::Open(path);
        EXPECT_TRUE(log.Contains("damaged", LogType::Error)) << "for: " << text << "\n" << log.Dump();
        EXPECT_FALSE(Prefs::HasKey("Resolution"));
        // The unreadable content is kept byte for byte under a second name, and each round
        // replaces the copy left by the round before.
        EXPECT_EQ(dir.Read("prefs.json.damaged"), text);
        Prefs::SetInt("Resolution", 1080);
        // Read before Close and without calling Save, so SetInt alone must have written a complete
        // document.
        auto doc = nlohmann::json::parse(dir.Read("prefs.json"));
        EXPECT_EQ(doc, (nlohmann::json{{"Resolution", 1080}}));
        Prefs::Close();
    }
}

TEST_F(PrefsTest, UnsupportedValueTypesAreSkipped) {
    dir.Write("prefs.json", R"({"ok": 3, "nested": {"a": 1}, "list": [1], "flag": true, "s": "x"})");
    LogCapture log;
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("ok"), 3);
    EXPECT_EQ(Prefs::GetString("s"), "x");
    EXPECT_FALSE(Prefs::HasKey("nested"));
    EXPECT_FALSE(Prefs::HasKey("flag"));
    // One warning each for "nested", "list" and "flag"; the int and the string beside them still
    // load.
    EXPECT_EQ(log.Count(LogType::Warning), 3);
}

TEST_F(PrefsTest, RejectedValuesChangeNothing) {
    Prefs::Open(path);
    Prefs::SetString("k", "good");
    LogCapture log;
    // FF FE is not valid UTF-8, infinity has no JSON form, and the key C3 is a lead byte with no
    // continuation. Each is refused before it reaches memory or the file.
    Prefs::SetString("k", "\xFF\xFE");
    Prefs::SetFloat("f", std::numeric_limits<float>::infinity());
    Prefs::SetInt("\xC3", 1);
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_EQ(Prefs::GetString("k"), "good");
    EXPECT_FALSE(Prefs::HasKey("f"));
    // The file still parses after the refusals.
    EXPECT_EQ(nlohmann::json::parse(dir.Read("prefs.json")), (nlohmann::json{{"k", "good"}}));
}

TEST_F(PrefsTest, UnwritableLocationIsLoggedAndKeepsMemory) {
    // A regular file named like the parent directory makes every save below it fail.
    dir.Write("blocker", "");
    Prefs::Open(dir.Path("blocker/prefs.json"));
    LogCapture log;
    Prefs::SetInt("a", 1);
    EXPECT_TRUE(log.Contains("cannot save preferences", LogType::Error)) << log.Dump();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::Save());
}

TEST_F(PrefsTest, InMemoryWithoutOpen) {
    Prefs::SetInt("x", 4);
    EXPECT_EQ(Prefs::GetInt("x"), 4);
    // With no file open there is nothing to write, and Save reports that as success.
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(Prefs::path(), "");
}
