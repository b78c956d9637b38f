// Installs under file-system faults: every step that changes the disk during an install is
// made to fail in turn, once (ENOSPC) and for good (EIO from then on: the disk stops changing,
// as when the process is killed at that step). Whatever the failing step, a start that hands
// over to the scripts does so on one whole resource version, and the next start, without the
// fault, runs one whole version and reaches the newest one.
#include "update/ResourceInstall.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "UpdateTestSupport.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "update/HttpDownload.h"
#include "update/UpdateDownload.h"

using engine::Files;
using host::FileVerInfo;
using host::UpdateDownload;
using namespace updtest;

namespace {

using Set = std::map<std::string, Bytes>;

class ResourceInstallTest : public ::testing::Test, public UpdateFixture {
protected:
    ResourceInstallTest() {
        Ui().handOver = [this] {
            ++handOvers;
            handedOverOn = SetOnDisk();
        };
        Ui().repair = [this](std::function<void(bool)> answer) {
            ++repairs;
            answer(true);
        };
    }
    ~ResourceInstallTest() override { Files::InjectWriteFault({}); }

    std::string Base() const { return server.Url("/app"); }

    void Publish(const std::string& resVer, const Set& files) {
        versions[resVer] = files;
        server.Put("/app/update.json", ManifestJson("1.1.3", resVer, Base()));
        server.Put(fmt::format("/app/{}/pc/filelist.bytes", resVer), FileVerInfo::Serialize(List(files)));
        for (const auto& [name, bytes] : files) server.Put(fmt::format("/app/{}/pc/AssetBundle/{}", resVer, name), bytes);
    }
    void Ship(const std::string& resVer, const Set& files) {
        versions[resVer] = files;
        WritePackage(resVer, Base(), files);
    }
    // The writable directory as a completed install of that version leaves it.
    void Installed(const std::string& resVer) {
        Files::WriteAllTextAtomic(Writable("update.json"), ManifestJson("1.1.3", resVer, Base()));
        FileVerInfo::Write(Writable("filelist.bytes"), List(versions.at(resVer)));
        for (const auto& [name, bytes] : versions.at(resVer)) Files::WriteAllBytesAtomic(Writable("AssetBundle/" + name), bytes);
    }
    static FileVerInfo::Map List(const Set& files) {
        return ListOf(std::vector<std::pair<std::string, Bytes>>(files.begin(), files.end()));
    }

    // The resource version the disk holds, as the resource manager would open it (writable
    // files first, the package's behind them): its version when the local record names a
    // known set and every file it lists has its digest; otherwise what is wrong.
    std::string SetOnDisk() const {
        auto pick = [&](const std::string& rel) { return Files::Exists(Writable(rel)) ? Writable(rel) : Package(rel); };
        std::string error;
        auto text = Files::ReadAllText(pick("update.json"));
        auto info = text ? host::UpdateInfo::Parse(*text, error) : std::nullopt;
        if (!info) return "no readable manifest";
        auto set = versions.find(info->resVer);
        if (set == versions.end()) return "unknown version " + info->resVer;
        if (FileVerInfo::Read(pick("filelist.bytes")) != List(set->second))
            return "the file list is not that of " + info->resVer;
        for (const auto& [name, bytes] : set->second) {
            auto on = Files::ReadAllBytes(pick("AssetBundle/" + name));
            if (!on || Md5(*on) != Md5(bytes)) return "a mix: " + name + " is not that of " + info->resVer;
        }
        return info->resVer;
    }

    // One start of the update screen: until it hands over, quits or asks for the repair, or
    // its downloads have failed three times (against a disk that fails for good they would
    // go on retrying: the start is then cut off there, as by a kill).
    void Start() {
        handOvers = 0;
        repairs = 0;
        handedOverOn.clear();
        earlier += Logs().Dump();
        Logs().Clear();
        ShowScreen();
        Pump([&] {
            return handOvers > 0 || repairs > 0 || Engine().IsQuitRequested() ||
                   Logs().CountContaining("download myRequestState.failed") +
                           Logs().CountContaining("HttpDownload: preparing") >= 3;
        });
    }

    // Counts the steps of a fault-free run from `prepare`, then for each step: prepare, make
    // that step fail (both ways), start; then start again without the fault.
    void Sweep(const std::function<void()>& prepare, const std::string& newest) {
        prepare();
        const long before = Files::WriteSteps();
        Start();
        const long steps = Files::WriteSteps() - before;
        ASSERT_EQ(handOvers, 1) << Logs().Dump();
        ASSERT_EQ(handedOverOn, newest);
        ASSERT_GT(steps, 10);
        for (long n = 1; n <= steps; ++n) {
            for (const Files::WriteFault fault : {Files::WriteFault{n, ENOSPC, false}, Files::WriteFault{n, EIO, true}}) {
                SCOPED_TRACE(fmt::format("step {} of {} fails {}", n, steps, fault.sticky ? "for good (EIO)" : "once (ENOSPC)"));
                RestartEngine();
                Files::InjectWriteFault({});
                prepare();
                earlier.clear();
                Logs().Clear();
                Files::InjectWriteFault(fault);
                Start();
                Files::InjectWriteFault({});
                if (handOvers > 0) {
                    EXPECT_TRUE(versions.contains(handedOverOn)) << handedOverOn << "\n" << Logs().Dump();
                }
                RestartEngine();
                Start();
                EXPECT_EQ(handOvers, 1) << earlier << "-- the next start:\n" << Logs().Dump();
                EXPECT_EQ(handedOverOn, newest) << earlier << "-- the next start:\n" << Logs().Dump();
                EXPECT_FALSE(Files::Exists(Writable("update.json.pending")));
                if (HasFailure()) return;
            }
        }
    }
    void Fresh() {
        Files::DeleteDirectory(WritableDir());
        Files::CreateDirectories(WritableDir());
        server.ClearRequests();
    }

    FaultServer server;
    std::map<std::string, Set> versions;
    int handOvers = 0, repairs = 0;
    std::string handedOverOn;
    std::string earlier;  // the log of the starts before the current one
};

const Set kV101 = {{"a.ab", ToBytes("a of 1.0.1")}, {"sub/b.ab", ToBytes("b of 1.0.1")}, {"c.ab", ToBytes("c of 1.0.1")}};
const Set kV102 = {{"a.ab", ToBytes("a of 1.0.2")}, {"sub/b.ab", ToBytes("b of 1.0.1")}, {"c.ab", ToBytes("c of 1.0.2")},
                   {"d.ab", ToBytes("d, new in 1.0.2")}};

TEST_F(ResourceInstallTest, FirstInstallUnderAFailingDiskNeverStartsOnAMix) {
    Sweep(
        [&] {
            Fresh();
            Ship("1.0.1", kV101);
            Publish("1.0.1", kV101);
        },
        "1.0.1");
}

TEST_F(ResourceInstallTest, PackageRefreshUnderAFailingDiskNeverStartsOnAMix) {
    Sweep(
        [&] {
            Fresh();
            versions["1.0.1"] = kV101;
            Installed("1.0.1");
            Ship("1.0.2", kV102);
            Publish("1.0.2", kV102);
        },
        "1.0.2");
}

TEST_F(ResourceInstallTest, DownloadInstallUnderAFailingDiskNeverStartsOnAMix) {
    Sweep(
        [&] {
            Fresh();
            Ship("1.0.1", kV101);
            Installed("1.0.1");
            Publish("1.0.2", kV102);
        },
        "1.0.2");
}

}  // namespace
