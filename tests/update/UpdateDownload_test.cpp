/*
 * Checks the update screen's decisions without a server: which version counts as newer, how sizes
 * and progress are worded, and which files a comparison of two lists queues for download. Static
 * functions are called directly; for the rest a fixture builds a screen with its slider and texts,
 * and a peer calls the private steps on it. Only the last test runs engine frames itself, to see
 * the screen refuse to work without a launcher.
 */
#include "update/UpdateDownload.h"

#include <gtest/gtest.h>

#include "UpdateTestSupport.h"
#include "engine/platform/Files.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace host {
// Reaches the screen's private progress and comparison steps.
struct UpdateDownloadTestPeer {
    static void SetProgress(UpdateDownload& u, float v) { u.SetProgress(v); }
    static void SetDownloadProgress(UpdateDownload& u, std::int64_t a, std::int64_t b) { u.SetDownloadProgress(a, b); }
    static void CompareVersion(UpdateDownload& u, const FileVerInfo::Map& l, const FileVerInfo::Map& s) {
        u.CompareVersion(l, s);
    }
    static bool NeedUpdateLocalFileList(const UpdateDownload& u) { return u.needUpdateLocalFileList; }
};
}  // namespace host

using host::FileVerInfo;
using host::UpdateDownload;
using Peer = host::UpdateDownloadTestPeer;
using namespace updtest;

namespace {

TEST(UpdateDownload, VerifyVersionComparesThreeNumbersFromTheLeft) {
    struct Case {
        const char* local;
        const char* server;
        bool newer;
    };
    // The first differing number decides, compared as a number: 1.0.9 to 1.0.10 is newer although
    // "10" sorts before "9" as text. The malformed cases all expect false: two or four parts, an
    // empty string or part, a letter, a minus sign, and 99999999999, which does not fit in 32
    // bits.
    const Case cases[] = {
        {"1.0.9", "1.0.10", true},  {"1.0.10", "1.0.9", false}, {"1.2.0", "1.2.0", false},
        {"2.0.0", "1.9.9", false},  {"1.9.9", "2.0.0", true},   {"1.0", "1.0.1", false},
        {"1.0.1", "1.0.1.1", false}, {"1.0.1", "1.1.0", true},  {"1.1.3", "1.1.4", true},
        {"1.1.3", "1.1.2", false},  {"", "1.0.0", false},       {"1.0.0", "1.0.", false},
        {"1.0.0", "1.x.0", false},  {"1.0.0", "1.0.99999999999", false}, {"1.0.0", "1.0.-1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateDownload::VerifyVersion(c.local, c.server), c.newer) << c.local << " -> " << c.server;
}

TEST(UpdateDownload, NonNumericPartsAreLogged) {
    gh::test::LogCapture logs;
    EXPECT_FALSE(UpdateDownload::VerifyVersion("1.0.0", "1.a.0"));
    EXPECT_TRUE(logs.Contains("not a number", engine::LogType::Error));
    EXPECT_TRUE(UpdateDownload::HasNonNumericPart("1.a.0"));
    // An empty part between two dots counts as non-numeric.
    EXPECT_TRUE(UpdateDownload::HasNonNumericPart("1..0"));
    EXPECT_FALSE(UpdateDownload::HasNonNumericPart("1.0"));  // a part count problem, not a number problem
    EXPECT_FALSE(UpdateDownload::HasNonNumericPart("10.20.30"));
}

TEST(UpdateDownload, SizeTextsFollowTheTotalsUnit) {
    struct Case {
        std::int64_t size, max;
        const char* text;
    };
    // The total picks the unit for both numbers. 1048575 is one byte short of a MiB, so KB is used
    // and 1023.999 rounds to 1024.00; one byte more switches to MB, and 524288 reads 0.50MB. There
    // is no larger unit: 4 GiB reads 4096.00MB.
    const Case cases[] = {
        {524288, 1048575, "512.00KB/1024.00KB"}, {524288, 1048576, "0.50MB/1.00MB"}, {0, 1000, "0.00KB/0.98KB"},
        {1536, 2048, "1.50KB/2.00KB"},           {1572864, 12582912, "1.50MB/12.00MB"},
        // Past 2 GiB the counts go on (they once wrapped in 32 bits).
        {3LL << 30, 4LL << 30, "3072.00MB/4096.00MB"}, {(1LL << 31) + (1 << 20), 5LL << 30, "2049.00MB/5120.00MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateDownload::FormatDownloadSize(c.size, c.max), c.text);
    EXPECT_EQ(UpdateDownload::FormatTotalSize(3145728), "3.00MB");
    EXPECT_EQ(UpdateDownload::FormatTotalSize(6LL << 30), "6144.00MB");
    EXPECT_EQ(UpdateDownload::FormatTotalSize(1048575), "1024.00KB");
}

class UpdateScreenTest : public ::testing::Test, public UpdateFixture {
protected:
    UpdateScreenTest() {
        engine::GameObject* go = engine::GameObject::Create("UpdateDownload", true);
        // Must be set before the Child calls below, which parent to the screen only when it is
        // non-null.
        screen = go->AddComponent<UpdateDownload>();
        screen->slider = Child("slider")->AddComponent<engine::Slider>();
        screen->percent = Child("percent")->AddComponent<engine::Text>();
        screen->downloadString = Child("download")->AddComponent<engine::Text>();
        screen->loadString = Child("load")->AddComponent<engine::Text>();
    }
    engine::GameObject* Child(const char* name) {
        engine::GameObject* c = engine::GameObject::Create(name, true);
        c->GetTransform()->SetParent(screen ? screen->GetTransform() : nullptr, false);
        return c;
    }
    UpdateDownload* screen = nullptr;
};

TEST_F(UpdateScreenTest, PlainProgressRoundsUpAndByteProgressRoundsDown) {
    struct Case {
        float v;
        const char* text;
    };
    // Plain progress takes the ceiling: 0.421 is 42.1%, shown as 43%, and 0.001 already shows 1%,
    // while the slider keeps the unrounded value.
    for (const Case& c : {Case{0.421f, "43%"}, Case{0.001f, "1%"}, Case{0.0f, "0%"}, Case{1.0f, "100%"}, Case{0.5f, "50%"}}) {
        Peer::SetProgress(*screen, c.v);
        EXPECT_EQ(screen->percent->GetText(), c.text) << c.v;
        EXPECT_FLOAT_EQ(screen->slider->GetValue(), c.v);
    }
    // 1 of 1000 bytes is 0.1%, which byte progress cuts to 0% where plain progress would show 1%.
    Peer::SetDownloadProgress(*screen, 1, 1000);
    EXPECT_EQ(screen->percent->GetText(), "0%");
    Peer::SetDownloadProgress(*screen, 524288, 1048576);
    EXPECT_EQ(screen->percent->GetText(), "50%");
    EXPECT_EQ(screen->downloadString->GetText(), "0.50MB/1.00MB");
    EXPECT_FLOAT_EQ(screen->slider->GetValue(), 0.5f);
    // The slider clamps first: more than the total shows 100%.
    Peer::SetDownloadProgress(*screen, 3000, 1000);
    EXPECT_EQ(screen->percent->GetText(), "100%");
    // The byte text is not clamped: 3000/1024 gives 2.93 and 1000/1024 gives 0.98.
    EXPECT_EQ(screen->downloadString->GetText(), "2.93KB/0.98KB");
}

TEST_F(UpdateScreenTest, CompareVersionFetchesNewAndChangedDigestsInServerOrder) {
    const std::string h1 = Md5("1"), h2 = Md5("2"), h3 = Md5("3");
    std::string upper = h2;
    // Digests are compared as exact text, so the same digest in upper case counts as changed. The
    // unsigned char cast keeps std::toupper defined for negative char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    FileVerInfo::Map local, server;
    local.Add({"same.ab", h1, 10});
    local.Add({"case.ab", h2, 20});
    local.Add({"sizeonly.ab", h3, 30});
    local.Add({"localonly.ab", h1, 40});
    server.Add({"new.ab", h1, 100});
    server.Add({"same.ab", h1, 10});
    server.Add({"case.ab", upper, 21});
    // Equal digest but another size: not fetched, so the digest alone decides.
    server.Add({"sizeonly.ab", h3, 999});
    Peer::CompareVersion(*screen, local, server);
    std::vector<std::string> names;
    for (const auto& e : screen->NeedDownFiles()) names.push_back(e.filename);
    EXPECT_EQ(names, (std::vector<std::string>{"new.ab", "case.ab"}));
    // 100 for new.ab plus 21 for case.ab: the server's size counts, not the local 20.
    EXPECT_EQ(screen->DownloadMaxSize(), 121);
    EXPECT_EQ(screen->DownloadCurrSize(), 0);
    EXPECT_TRUE(Peer::NeedUpdateLocalFileList(*screen));

    // Comparing again on the same screen replaces the earlier queue and total instead of adding to
    // them.
    Peer::CompareVersion(*screen, server, server);
    EXPECT_TRUE(screen->NeedDownFiles().empty());
    EXPECT_EQ(screen->DownloadMaxSize(), 0);
    EXPECT_FALSE(Peer::NeedUpdateLocalFileList(*screen));
    Peer::CompareVersion(*screen, FileVerInfo::Map{}, FileVerInfo::Map{});
    EXPECT_FALSE(Peer::NeedUpdateLocalFileList(*screen));

    // Totals past 2 GiB are added up in 64 bits.
    FileVerInfo::Map big;
    big.Add({"x.ab", h1, 0x7fffffff});
    big.Add({"y.ab", h2, 0x7fffffff});
    Peer::CompareVersion(*screen, FileVerInfo::Map{}, big);
    // Twice 2147483647 is 4294967294, beyond a signed 32-bit total; both files count because the
    // local list is empty.
    EXPECT_EQ(screen->DownloadMaxSize(), 2LL * 0x7fffffff);
}

}  // namespace

namespace {

// The screen runs only with a launcher side: without one it says so and touches nothing.
TEST_F(UpdateScreenTest, WithoutALauncherUiNothingRuns) {
    // The package holds a bundle the screen could install, so the absence of both files below
    // shows that no install took place.
    WritePackage("1.0.1", "http://127.0.0.1:1/app", {{"a.ab", ToBytes("a")}});
    Engine().RunFrames(5);
    EXPECT_TRUE(Logs().Contains("no launcher UI", engine::LogType::Error)) << Logs().Dump();
    EXPECT_FALSE(engine::Files::Exists(Writable("update.json")));
    EXPECT_FALSE(engine::Files::Exists(Writable("AssetBundle/a.ab")));
    EXPECT_FALSE(screen->IsFinished());
}

}  // namespace
