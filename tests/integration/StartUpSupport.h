#pragma once
// Support for whole-flow tests of gamehost: the demo package built at two resource versions
// (1.0.1 shipped, 1.0.2 published on an update server directory), a gamehost child process
// whose output is collected, and a loopback server that can hold a bundle download halfway.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gh::test {

// A copy of the demo's sources in root/name whose update.json names baseUrl. Each overlay is a
// source tree whose bundles/, files/ and scenes/ are laid over the copy, in order; with
// ownScripts the demo's script.ab is left out first, so the scripts are the overlays' alone.
std::string DemoSources(const std::string& root, const std::string& name, const std::string& baseUrl,
                        const std::vector<std::string>& overlays = {}, bool ownScripts = false);

// Builds the demo's packages into `root`, with every update base URL set to baseUrl:
//   root/package       resource version 1.0.1, as shipped
//   root/server        1.0.2 published for "pc" (changed script.ab and data.ab, new news.ab)
//   root/server-app    1.0.2 published with app version 1.1.4 (a newer app is required)
// Throws on a build failure.
// `adjust`, when given, changes each source tree before it is built (its directory and the
// resource version it is built as: "1.0.1" for the package, "1.0.2" for both servers).
struct DemoBuild {
    using Adjust = std::function<void(const std::string& sourceDir, const std::string& resVer)>;
    static DemoBuild Make(const std::string& root, const std::string& baseUrl, const Adjust& adjust = {});
    std::string package, server, serverApp;
};

// A gamehost process. Its stdout and stderr are collected together; onTerminal runs it on a
// pseudo-terminal (stdin, stdout and stderr, as in a terminal window) that Type writes to.
class HostProcess {
public:
    explicit HostProcess(const std::vector<std::string>& args, bool onTerminal = false);
    ~HostProcess();  // kills the child if it still runs
    // Waits until the output contains text; false after `seconds` of wall time or on exit.
    bool WaitForOutput(const std::string& text, double seconds = 60);
    pid_t Pid() const { return _pid; }
    // Waits for the exit; the exit code, or 128 + signal. -1 when it did not end in time.
    int Wait(double seconds = 120);
    void Kill(int signal);
    // Keys typed at the terminal (onTerminal only).
    void Type(const std::string& keys);
    std::string Output();
    // Every "gamehost" argument a flow test passes: package, data, platform, a time limit.
    static std::vector<std::string> Args(const std::string& package, const std::string& data,
                                         std::vector<std::string> extra = {});

private:
    void _Read();
    pid_t _pid = -1;
    int _fd = -1;
    int _status = -1;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::string _output;
    bool _eof = false;
    std::thread _reader;
};

// Serves a directory under "/app" on 127.0.0.1 like the update server (ranges included);
// until Release(), a file named `holdName` stops after half its bytes and hangs, and its
// transfer breaks off at the release. After the release every file is served whole.
class HoldingServer {
public:
    HoldingServer(std::string dir, std::string holdName);
    // Serves nothing held (an ordinary update server).
    explicit HoldingServer(std::string dir) : HoldingServer(std::move(dir), "") {}
    ~HoldingServer();
    int Port() const { return _port; }
    std::string BaseUrl() const;
    bool WaitUntilHolding(double seconds = 60);
    void Release();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};

// Serves a directory under "/app" on one loopback port (ranges included) that it keeps across
// Stop and Start, so a client can find the server gone and back. Bundles (paths with
// "/AssetBundle/") go out slowly, in small pieces, and can be held at a gate: a position in
// the bundles laid end to end in the order SetOrder gives (names and sizes), where every
// transfer waits until the gate moves on (or the server stops).
class GatedServer {
public:
    explicit GatedServer(std::string dir);
    ~GatedServer();
    void SetOrder(const std::vector<std::pair<std::string, std::int64_t>>& order);
    void Start();
    void Stop();
    std::string BaseUrl() const;
    std::int64_t Total() const { return _total; }
    // Transfers hold when they reach `position` (Total() or more: nothing held).
    void SetGate(std::int64_t position);
    // True once a transfer waits at the gate.
    bool WaitUntilHeld(double seconds = 60);
    // True once the last byte of the last bundle went out; `at` is when.
    bool WaitUntilAllSent(double seconds, std::chrono::steady_clock::time_point& at);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::int64_t _total = 0;
};

}  // namespace gh::test
