// LocalData: the save-file layout byte for byte, damaged files, and the script view.
#include "script/LocalData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "script/ScriptHostFixture.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Gives at most limit bytes as upper-case hex pairs with single blanks between them, so {1, 0}
// becomes 01 00. Two digits, a blank and the terminator fill the four characters of buf. The last
// blank is removed only when there is output, because pop_back on an empty string is undefined.
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t limit = 64) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

class LocalDataTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        // LocalData keeps its state in statics that outlive the fixture, so it is reset before and
        // after each test to keep one test's pairs out of the next.
        host::LocalData::Reset();
    }
    void TearDown() override {
        host::LocalData::Reset();
        ScriptHostFixture::TearDown();
    }
    // A file that cannot be read gives an empty vector. That cannot be confused with a saved empty
    // store, which still takes 4 bytes.
    std::vector<std::uint8_t> SavedFile() {
        auto bytes = engine::Files::ReadAllBytes(host::LocalData::FilePath());
        return bytes ? *bytes : std::vector<std::uint8_t>{};
    }
};

TEST_F(LocalDataTest, SaveWritesTheDocumentedLayouts) {
    struct Case {
        const char* name;
        Entries entries;
        std::string hexPrefix;
        std::size_t size;
    };
    // The file starts with a four-byte little-endian count, followed by each key and value with
    // its own length prefix. A prefix holds seven bits per byte, lowest first, and a set high bit
    // means that more follows: 200 has the low bits 0x48, stored as C8, and then 01 for the rest.
    // That case takes 4 + 2 + 200 + 1 + 1 = 208 bytes.
    const std::vector<Case> cases = {
        {"empty store", {}, "00 00 00 00", 4},
        {"a=1", {{"a", "1"}}, "01 00 00 00 01 61 01 31", 8},
        {"200-byte key", {{std::string(200, 'k'), "v"}}, "01 00 00 00 C8 01 6B", 4 + 2 + 200 + 1 + 1},
        {"order kept", {{"z", ""}, {"a", "x"}}, "02 00 00 00 01 7A 00 01 61 01 78", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::LocalData::Reset();
        host::LocalData::SetPlayerId(1024);
        host::LocalData::Load();
        for (const auto& [k, v] : c.entries) host::LocalData::SetString(k, v);
        host::LocalData::Save();
        EXPECT_EQ(host::LocalData::FilePath(), engine::Paths::persistentDataPath() + "/LocalData/1024.bytes");
        auto bytes = SavedFile();
        EXPECT_EQ(bytes.size(), c.size);
        // Hex stops after 64 bytes, so for the long key only the start is compared and the size
        // check has to cover the rest.
        EXPECT_EQ(Hex(bytes).substr(0, c.hexPrefix.size()), c.hexPrefix);
        // The cases share one player id and therefore one file. If it stayed, the next Load would
        // bring back this case's pairs.
        engine::Files::Delete(host::LocalData::FilePath());
    }
}

TEST_F(LocalDataTest, LoadWithoutAFileMakesTheDirectoryAndAnEmptyStore) {
    host::LocalData::SetPlayerId(7);
    // Checked before Load, so that the directory is known to come from Load and not from setting
    // the player id.
    EXPECT_FALSE(engine::Files::DirectoryExists(engine::Paths::persistentDataPath() + "/LocalData"));
    host::LocalData::Load();
    EXPECT_TRUE(engine::Files::DirectoryExists(engine::Paths::persistentDataPath() + "/LocalData"));
    EXPECT_EQ(host::LocalData::Entries()->size(), 0u);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(LocalDataTest, ValuesSurviveASaveAndALoadAndSetIntStoresDecimalText) {
    host::LocalData::SetPlayerId(3);
    host::LocalData::Load();
    host::LocalData::SetInt("gold", -5);
    host::LocalData::SetString("name", "张三");
    host::LocalData::SetInt("gold", 12);  // replaces in place
    host::LocalData::Save();
    // Dropping the store in memory means that the values compared below can only come from the
    // file.
    host::LocalData::Reset();
    host::LocalData::SetPlayerId(3);
    host::LocalData::Load();
    EXPECT_EQ((*host::LocalData::Entries()), (Entries{{"gold", "12"}, {"name", "张三"}}));
    EXPECT_EQ(host::LocalData::GetInt("gold"), 12);
    host::LocalData::SetInt("neg", -5);
    EXPECT_EQ(host::LocalData::GetString("neg"), "-5");
    EXPECT_EQ(host::LocalData::GetInt("none"), 0);
    EXPECT_EQ(host::LocalData::GetString("none"), "");
}

// Damaged files keep the pairs read before the damage, log an exception and never allocate
// what a prefix claims.
TEST_F(LocalDataTest, DamagedFilesKeepTheirFirstPairs) {
    auto file = [](std::vector<std::uint8_t> bytes) { return bytes; };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Entries kept;
    };
    // The huge count is 0x7FFFFFFF with a single pair behind it. In the third case the prefix FF
    // FF FF FF 07 also decodes to 0x7FFFFFFF, while one byte is left. A repeated key counts as
    // damage too, and the first value stays.
    const std::vector<Case> cases = {
        {"count 3, two pairs", file({3, 0, 0, 0, 1, 'a', 1, '1', 1, 'b', 1, '2'}), {{"a", "1"}, {"b", "2"}}},
        {"huge count", file({0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 1, '1'}), {{"a", "1"}}},
        {"length past the end", file({2, 0, 0, 0, 1, 'a', 1, '1', 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'x'}), {{"a", "1"}}},
        {"repeated key", file({2, 0, 0, 0, 1, 'a', 1, '1', 1, 'a', 1, '2'}), {{"a", "1"}}},
        {"short count", file({1, 0}), {}},
        {"negative count", file({0xFF, 0xFF, 0xFF, 0xFF}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that exactly one exception can be expected. LocalData is not
        // reset here, so Load itself must not let the previous case's pairs linger.
        log.Clear();
        host::LocalData::SetPlayerId(9);
        ASSERT_TRUE(engine::Files::WriteAllBytesAtomic(host::LocalData::FilePath(), c.bytes));
        host::LocalData::Load();
        EXPECT_EQ(*host::LocalData::Entries(), c.kept);
        EXPECT_EQ(log.Count(engine::LogType::Exception), 1) << log.Dump();
    }
}

TEST_F(LocalDataTest, ScriptsSeeErrorsForBadIntegersAndUseBeforeLoad) {
    Start({{"Main", "function main() end"}});
    // Before a Load there is no store to ask, and the script gets an error that mentions Load
    // instead of a plain false.
    EXPECT_NE(Run("LocalData.HasKey('a')").find("Load"), std::string::npos);
    EXPECT_EQ(Run("LocalData.playerId = 42; LocalData.Load(); LocalData.SetString('s', 'abc'); "
                  "LocalData.SetInt('n', 5); LocalData.Save()"),
              "");
    EXPECT_EQ(Eval("LocalData.playerId").AsInt(), 42);
    EXPECT_EQ(Eval("LocalData.GetInt('n')").AsInt(), 5);
    EXPECT_TRUE(Eval("LocalData.HasKey('s')").AsBool());
    // The key exists but holds abc, so this is an error, whereas a missing key reads as 0.
    EXPECT_NE(Run("LocalData.GetInt('s')").find("not an integer"), std::string::npos);
    EXPECT_EQ(Run("local d = LocalData()"), "");
    EXPECT_TRUE(engine::Files::Exists(engine::Paths::persistentDataPath() + "/LocalData/42.bytes"));
}

TEST_F(LocalDataTest, ThePlayerIdNamesThePlayerInLaterCrashReports) {
    Start({{"Main", "function main() end"}});
    EXPECT_EQ(Run("LocalData.playerId = 1024"), "");
    EXPECT_EQ(engine::CrashReporter::UserId(), "1024");
    EXPECT_EQ(Run("LocalData.playerId = -7"), "");
    EXPECT_EQ(engine::CrashReporter::UserId(), "-7");
    // The crash reporter is static as well, so it is shut down here and not left running for the
    // tests that follow.
    engine::CrashReporter::Shutdown();
}

}  // namespace
