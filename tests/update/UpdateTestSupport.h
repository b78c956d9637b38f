#pragma once
// Helpers for the hot-update tests: a fault-injecting file server on 127.0.0.1 (port 0,
// stopped by its destructor), an engine fixture with both data roots in a temporary
// directory, and frame pumping bounded in real time (the network runs in real time while the
// virtual clock only moves with frames).
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "boot/LaunchUpdateUi.h"
#include "engine/core/Engine.h"
#include "support/HttpServer.h"
#include "support/LogCapture.h"
#include "support/Loopback.h"
#include "support/TempDir.h"
#include "update/FileVerInfo.h"
#include "update/UpdateDownload.h"
#include "update/UpdateUi.h"

namespace updtest {

using gh::test::UnusedPort;
using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view s);
std::string Md5(const Bytes& b);
std::string Md5(std::string_view s);
// Deterministic content of n bytes (differs by seed).
Bytes Content(std::size_t n, unsigned seed);

// What a file on the FaultServer does to its next requests.
struct Fault {
    int failFirst = 0;          // answer 500 to this many requests first
    int cutFirst = 0;           // this many requests send only cutAt bytes, then drop the connection
    std::size_t cutAt = 0;
    bool ignoreRange = false;   // always send the whole file with 200
    int wrongBodyFirst = 0;     // this many requests get a body of the right length but wrong bytes
    std::size_t longBody = 0;   // the body goes on past the content with junk, to this length
};

struct RequestRecord {
    std::string path;
    std::string range;  // the Range header, "" when absent
};

class FaultServer {
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    void Put(const std::string& path, Bytes content, Fault fault = {});
    void Put(const std::string& path, std::string_view content, Fault fault = {}) { Put(path, ToBytes(content), fault); }
    void Remove(const std::string& path);
    // Serves exactly the files under dir (a file dir/a/b as mount + "/a/b"), nothing else.
    void ServeDirectory(const std::string& dir, const std::string& mount = "");
    int Port() const { return _http.Port(); }
    std::string Url(const std::string& path = "") const { return _http.Url(path); }
    std::vector<RequestRecord> Requests() const;
    std::vector<RequestRecord> RequestsFor(const std::string& path) const;
    void ClearRequests();
    // Body bytes handed to the network so far, over every request.
    std::size_t BytesSent() const { return _sent->load(); }

private:
    struct File {
        Bytes content;
        Fault fault;
    };
    void _Handle(const httplib::Request& req, httplib::Response& res);

    mutable std::mutex _mutex;
    std::map<std::string, File> _files;
    std::vector<RequestRecord> _requests;
    std::shared_ptr<std::atomic<std::size_t>> _sent = std::make_shared<std::atomic<std::size_t>>(0);
    gh::test::HttpServer _http;  // last: it stops before the files it serves go
};

// The launcher side of a test's update screen: the launcher's texts, and the questions and
// the hand-over given to the functions a test sets. Unset, the hand-over does nothing, a
// question stays unanswered and the repair question counts as not shown; the repair's last
// message is answered at once.
struct TestUpdateUi final : host::UpdateUi {
    std::function<void()> handOver;
    std::function<void(const std::string& content, std::function<void()> onOk)> appOutdated;
    std::function<void(const std::string& content, std::function<void(bool)> onAnswer)> confirmDownload;
    std::function<void(std::function<void(bool)> onAnswer)> repair;

    std::string GetText(Text which) const override { return _launcher.GetText(which); }
    void AppOutdated(const std::string& content, std::function<void()> onOk) override {
        if (appOutdated) appOutdated(content, std::move(onOk));
    }
    void ConfirmDownload(const std::string& content, std::function<void(bool)> onAnswer) override {
        if (confirmDownload) confirmDownload(content, std::move(onAnswer));
    }
    bool Repair(std::function<void(bool)> onAnswer) override {
        if (!repair) return false;
        repair(std::move(onAnswer));
        return true;
    }
    void Repaired(std::function<void()> onOk) override { onOk(); }
    void HandOver() override {
        if (handOver) handOver();
    }

private:
    host::LaunchUpdateUi _launcher;
};

// Engine on the virtual clock, package and writable directories under one temp dir, prefs
// in memory, reachability LAN, platform "pc", and the hot update's static state reset.
class UpdateFixture {
public:
    UpdateFixture();
    ~UpdateFixture();

    // The launcher side every screen of ShowScreen gets.
    TestUpdateUi& Ui() { return *_ui; }

    engine::Engine& Engine() { return *_engine; }
    gh::test::LogCapture& Logs() { return _logs; }
    gh::test::TempDir& Dir() { return _dir; }
    std::string PackageDir() const { return _dir.Path("package"); }
    std::string WritableDir() const { return _dir.Path("writable"); }
    std::string Writable(std::string_view rel) const { return WritableDir() + "/" + std::string(rel); }
    std::string Package(std::string_view rel) const { return PackageDir() + "/" + std::string(rel); }

    // Writes a package: update.json with resVer and base URL, the bundles under AssetBundle/
    // and their file list; returns the list.
    host::FileVerInfo::Map WritePackage(const std::string& resVer, const std::string& baseUrl,
                                        const std::map<std::string, Bytes>& bundles, bool icon = true);

    // Creates the update screen (component with its slider and three texts); it starts on
    // the next frame.
    host::UpdateDownload* ShowScreen();

    // Frames until pred() or `seconds` of real time; returns pred().
    bool Pump(const std::function<bool()>& pred, double seconds = 20);
    // A fresh engine, as a new start of the app sees it: everything of the old one (screens,
    // downloads in flight) is gone; the directories stay.
    void RestartEngine();

private:
    gh::test::LogCapture _logs;
    gh::test::TempDir _dir;
    std::unique_ptr<engine::Engine> _engine;
    std::shared_ptr<TestUpdateUi> _ui = std::make_shared<TestUpdateUi>();
};

// A list of bundles with their digests and sizes, in the given order.
host::FileVerInfo::Map ListOf(const std::vector<std::pair<std::string, Bytes>>& files);
std::string ManifestJson(const std::string& appVer, const std::string& resVer, const std::string& base,
                         const std::string& base2 = "");

}  // namespace updtest
