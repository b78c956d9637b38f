// gamehost killed with SIGKILL at 50 points of a hot update from a slow loopback server (a
// few MiB of changed bundles): 40 spread over the download, 10 just after its last byte, where
// the verification and the install run. After each kill it starts again without a server (the
// update check fails and the game runs on what the device holds), then with the server. Every
// start that runs the scripts runs one whole resource version: the scripts and the data they
// read come from the same set, and the files on disk are those the local record lists. The
// last start reaches the new version.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "integration/StartUpSupport.h"
#include "support/TempDir.h"
#include "update/FileVerInfo.h"

namespace gh::test {
namespace {

namespace fs = std::filesystem;
using engine::Files;
using host::FileVerInfo;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Noise(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    std::mt19937 rng(seed);
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// The demo with a main script that reports its set and the data set, then quits; 1.0.2 changes
// the scripts, the data (with a large payload) and adds a large bundle.
void Adjust(const std::string& src, const std::string& resVer) {
    const bool update = resVer == "1.0.2";
    WriteFile(fs::path(src) / "bundles/script.ab/Main.lua",
              "function main()\n"
              "    print(\"set check: scripts " + resVer + ", data \" .. (ResMgr.Inst:LoadData(\"setver\") or \"none\"))\n"
              "    Application.Quit()\n"
              "end\n");
    WriteFile(fs::path(src) / "bundles/data.ab/setver.txt", resVer);
    WriteFile(fs::path(src) / "bundles/data.ab/payload.bytes", Noise(update ? (3u << 20) : 4096, update ? 2 : 1));
    WriteFile(fs::path(src) / "bundles/big.ab/blob.bytes", Noise(update ? (3u << 20) : 4096, update ? 4 : 3));
}

class KilledUpdate : public ::testing::Test {
protected:
    std::string Data() const { return tmp.Path("data"); }

    // The version the disk holds as the resource manager opens it (the writable directory's
    // files first, the package's behind them), or what makes it no whole version.
    std::string SetOnDisk() const {
        auto pick = [&](const std::string& rel) {
            return Files::Exists(Data() + "/" + rel) ? Data() + "/" + rel : demo.package + "/" + rel;
        };
        auto text = Files::ReadAllText(pick("update.json"));
        nlohmann::json j = nlohmann::json::parse(text.value_or(""), nullptr, false);
        if (!j.is_object() || !j.contains("resVer") || !j["resVer"].is_string()) return "no readable manifest";
        const std::string ver = j["resVer"].get<std::string>();
        auto list = lists.find(ver);
        if (list == lists.end()) return "unknown version " + ver;
        if (FileVerInfo::Read(pick("filelist.bytes")) != list->second) return "the file list is not that of " + ver;
        for (const FileVerInfo& e : list->second)
            if (engine::Md5::HexOfFile(pick("AssetBundle/" + e.filename)) != e.hash)
                return "a mix: " + e.filename + " is not that of " + ver;
        return ver;
    }

    // The set a run's scripts reported ("1.0.1", "1.0.2"), "" when they did not run, or what
    // they found mixed.
    static std::string Reported(const std::string& out) {
        const std::string mark = "set check: scripts ";
        const std::size_t at = out.rfind(mark);
        if (at == std::string::npos) return "";
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
        const std::size_t comma = line.find(", data ");
        if (comma == std::string::npos) return "an unreadable report: " + line;
        const std::string scripts = line.substr(0, comma), data = line.substr(comma + 7);
        return scripts == data ? scripts : "scripts " + scripts + " with data " + data;
    }

    // A start without the server (on the virtual clock: nothing waits for the network) must
    // run one whole version and say which.
    void StartWithoutServer(const std::string& after) {
        HostProcess host(HostProcess::Args(demo.package, Data(), {"--virtual-time"}));
        ASSERT_EQ(host.Wait(), 0) << after << "\n" << host.Output();
        const std::string reported = Reported(host.Output());
        EXPECT_TRUE(lists.contains(reported)) << after << ": the scripts ran on " << reported << "\n" << host.Output();
        EXPECT_EQ(SetOnDisk(), reported) << after;
        if (!reached.empty()) {
            EXPECT_EQ(reported, reached) << after << ": an installed version was lost";
        }
        if (reported == "1.0.2") reached = reported;
    }

    void Killed(HostProcess& host, const std::string& what) {
        host.Kill(SIGKILL);
        ASSERT_NE(host.Wait(), -1) << what;
        const std::string reported = Reported(host.Output());
        if (!reported.empty()) {
            EXPECT_TRUE(lists.contains(reported)) << what << ": the scripts ran on " << reported;
        }
    }

    TempDir tmp{"killed-update"};
    DemoBuild demo;
    std::map<std::string, FileVerInfo::Map> lists;
    std::string reached;
};

TEST_F(KilledUpdate, EveryStartRunsOneWholeVersionAndTheLastReachesTheNewOne) {
    GatedServer server(tmp.Path("server"));
    server.Start();
    demo = DemoBuild::Make(tmp.path(), server.BaseUrl(), Adjust);
    server.Stop();
    lists = {{"1.0.1", FileVerInfo::Read(demo.package + "/filelist.bytes")},
             {"1.0.2", FileVerInfo::Read(demo.server + "/1.0.2/pc/filelist.bytes")}};
    // The bundles the update downloads, in the order it does, for the server's gate.
    std::vector<std::pair<std::string, std::int64_t>> order;
    for (const FileVerInfo& e : lists["1.0.2"]) {
        const FileVerInfo* old = lists["1.0.1"].Find(e.filename);
        if (!old || old->hash != e.hash) order.emplace_back(e.filename, e.size);
    }
    server.SetOrder(order);
    ASSERT_GT(server.Total(), 6 << 20);

    // 40 points spread over the download.
    constexpr int kDownloadPoints = 40, kInstallPoints = 10;
    for (int i = 1; i <= kDownloadPoints; ++i) {
        const std::string what = fmt::format("killed at byte {} of {}", server.Total() * i / (kDownloadPoints + 1),
                                             server.Total());
        SCOPED_TRACE(what);
        server.SetGate(server.Total() * i / (kDownloadPoints + 1));
        server.Start();
        {
            HostProcess host(HostProcess::Args(demo.package, Data(), {}));
            ASSERT_TRUE(server.WaitUntilHeld()) << host.Output();
            Killed(host, what);
        }
        server.Stop();
        StartWithoutServer(what);
        if (HasFailure()) return;
    }
    EXPECT_EQ(reached, "") << "the download finished before its last gate";

    // 10 points from the last byte on, each from the state the download left.
    const std::string before = tmp.Path("before-install");
    fs::copy(Data(), before, fs::copy_options::recursive);
    server.SetGate(server.Total());
    for (int i = 0; i < kInstallPoints; ++i) {
        const auto delay = std::chrono::microseconds(1500 * i);
        const std::string what = fmt::format("killed {} us after the last byte", delay.count());
        SCOPED_TRACE(what);
        fs::remove_all(Data());
        fs::copy(before, Data(), fs::copy_options::recursive);
        reached.clear();
        server.Start();
        {
            HostProcess host(HostProcess::Args(demo.package, Data(), {}));
            std::chrono::steady_clock::time_point last;
            ASSERT_TRUE(server.WaitUntilAllSent(60, last)) << host.Output();
            std::this_thread::sleep_until(last + delay);
            Killed(host, what);
        }
        server.Stop();
        StartWithoutServer(what);
        if (HasFailure()) return;
    }

    // With the server back, the last start reaches the new version.
    server.Start();
    HostProcess host(HostProcess::Args(demo.package, Data(), {}));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    EXPECT_EQ(Reported(host.Output()), "1.0.2") << host.Output();
    EXPECT_EQ(SetOnDisk(), "1.0.2");
}

}  // namespace
}  // namespace gh::test
