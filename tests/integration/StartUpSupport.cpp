/*
 * Prepares demo packages and published updates, runs gamehost as a child process and serves the
 * updates over loopback HTTP, so that a test can interrupt a download at a chosen point. The
 * sources are copied and pointed at a server's address before they are built, so the server's port
 * must be known first. A reader thread collects the child's output while the test waits on a
 * condition variable. The two servers hold their transfers in the same way: a handler blocks
 * inside the content provider, tells the test that it is held, and goes on or breaks off when
 * released or stopped.
 */
#include "integration/StartUpSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "PackageBuilder.h"
#include "Publisher.h"
#include "boot/AllTypes.h"
#include "support/HttpServer.h"

namespace fs = std::filesystem;

namespace gh::test {

namespace {

// Merges into an existing directory: files of the same name are replaced and others stay. This is
// what lets an overlay be laid over the demo.
void Copy(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A copy of the demo sources whose update.json names baseUrl, with the 1.0.2 overlay if asked.
std::string Sources(const std::string& root, const std::string& name, const std::string& baseUrl, bool update,
                    const DemoBuild::Adjust& adjust) {
    const fs::path demo = fs::path(GH_SOURCE_DIR) / "examples/demo";
    std::vector<std::string> overlays;
    if (update) overlays.push_back((demo / "update-1.0.2").string());
    const std::string src = DemoSources(root, name, baseUrl, overlays, false);
    // Runs after the overlay and before the build, so what it writes replaces files of both and
    // ends up in the package.
    if (adjust) adjust(src, update ? "1.0.2" : "1.0.1");
    return src;
}

}  // namespace

std::string DemoSources(const std::string& root, const std::string& name, const std::string& baseUrl,
                        const std::vector<std::string>& overlays, bool ownScripts) {
    const fs::path demo = fs::path(GH_SOURCE_DIR) / "examples/demo";
    const fs::path src = fs::path(root) / name;
    // Starts from an empty directory, since the copies below only add or replace and would leave
    // files of an earlier call in place.
    fs::remove_all(src);
    for (const char* part : {"bundles", "files", "scenes"}) Copy(demo / part, src / part);
    fs::copy_file(demo / "package.json", src / "package.json");
    // Must come before the overlays: the demo's scripts go, and any script bundle an overlay
    // brings is then the only one.
    if (ownScripts) fs::remove_all(src / "bundles/script.ab");
    // Later overlays win over earlier ones. An overlay may have just some of the three
    // directories.
    for (const std::string& overlay : overlays)
        for (const char* part : {"bundles", "files", "scenes"})
            if (fs::is_directory(fs::path(overlay) / part)) Copy(fs::path(overlay) / part, src / part);
    const fs::path manifest = src / "files/update.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(manifest));
    // Done after the overlays, so a manifest that came from an overlay is pointed at the test
    // server too.
    for (const char* key : {"appUrl", "updateUrl", "updateUrl2", "testUpdateUrl"}) j[key] = baseUrl;
    std::ofstream(manifest) << j.dump(2);
    return src.string();
}

// Makes three builds: the 1.0.1 package to run, resource version 1.0.2 published under server, and
// the same resources with app version 1.1.4 published under server-app. The adjust function is
// applied to each one's sources.
DemoBuild DemoBuild::Make(const std::string& root, const std::string& baseUrl, const Adjust& adjust) {
    host::RegisterAllTypes();
    DemoBuild b;
    b.package = root + "/package";
    b.server = root + "/server";
    b.serverApp = root + "/server-app";
    gamepack::BuildOptions v101;
    v101.resVer = "1.0.1";
    gamepack::PackageBuilder::Build(Sources(root, "src-1.0.1", baseUrl, false, adjust), b.package, v101);
    gamepack::BuildOptions v102;
    v102.resVer = "1.0.2";
    gamepack::PackageBuilder::Build(Sources(root, "src-1.0.2", baseUrl, true, adjust), root + "/package-1.0.2", v102);
    gamepack::Publisher::Publish(root + "/package-1.0.2", b.server, "pc");
    // The options are reused, so resVer stays 1.0.2 and only the app version differs from the
    // build before.
    v102.appVer = "1.1.4";
    gamepack::PackageBuilder::Build(Sources(root, "src-app", baseUrl, true, adjust), root + "/package-app", v102);
    gamepack::Publisher::Publish(root + "/package-app", b.serverApp, "pc");
    return b;
}

// --- HostProcess -----------------------------------------------------------------------------

HostProcess::HostProcess(const std::vector<std::string>& args, bool onTerminal) {
    // The parent reads from one end and the child's stdout and stderr go to the other. With a
    // terminal the parent's end also carries typed keys to the child's stdin.
    int parentEnd = -1, childEnd = -1;
    if (onTerminal) {
        if (::openpty(&parentEnd, &childEnd, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        ::fcntl(parentEnd, F_SETFD, FD_CLOEXEC);
        ::fcntl(childEnd, F_SETFD, FD_CLOEXEC);
    } else {
        // Close-on-exec keeps another child started meanwhile from inheriting the write end;
        // holding it open would delay this child's end of file. The copies dup2 makes in the child
        // do not have the flag and survive exec.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        parentEnd = fds[0];
        childEnd = fds[1];
    }
    const std::string exe = std::string(GH_BINARY_DIR) + "/app/gamehost";
    // Built before the fork, because the child of a multithreaded process may call only
    // async-signal-safe functions until exec, and allocating memory is not one. The pointers refer
    // to exe and args, which outlive the call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        // A new session has no controlling terminal, so the child can take the pseudo-terminal as
        // its own.
        if (onTerminal) {
            ::setsid();
            ::ioctl(childEnd, TIOCSCTTY, 0);
            ::dup2(childEnd, STDIN_FILENO);
        } else {
            int devnull = ::open("/dev/null", O_RDONLY);
            ::dup2(devnull, STDIN_FILENO);
        }
        ::dup2(childEnd, STDOUT_FILENO);
        ::dup2(childEnd, STDERR_FILENO);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(childEnd);
    // The parent has closed its copy of the child's end by now; otherwise the reader would never
    // see the end of the output.
    _fd = parentEnd;
    _reader = std::thread([this] { _Read(); });
}

// Works only for a process started on a terminal. With a pipe the descriptor is a read end, so the
// write fails and this throws. The loop carries on after a partial write.
void HostProcess::Type(const std::string& keys) {
    std::size_t at = 0;
    while (at < keys.size()) {
        ssize_t n = ::write(_fd, keys.data() + at, keys.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("typing at the terminal failed");
        at += static_cast<std::size_t>(n);
    }
}

HostProcess::~HostProcess() {
    // A negative status means the child has not been reaped, so it is killed and waited for,
    // leaving no zombie.
    if (_status < 0 && _pid > 0) {
        ::kill(_pid, SIGKILL);
        Wait(30);
    }
    // The reader uses the descriptor until the output ends, so it is joined before the descriptor
    // is closed.
    if (_reader.joinable()) _reader.join();
    if (_fd >= 0) ::close(_fd);
}

void HostProcess::_Read() {
    char buf[4096];
    for (;;) {
        // Reads without the lock, so Output and the waits are not blocked while the child is
        // silent.
        ssize_t n = ::read(_fd, buf, sizeof buf);
        std::lock_guard<std::mutex> l(_mutex);
        // A closed pipe gives 0; on Linux a terminal whose child end has closed gives an error
        // instead. Both count as the end of the output.
        if (n <= 0) {
            _eof = true;
            _changed.notify_all();
            return;
        }
        _output.append(buf, static_cast<size_t>(n));
        _changed.notify_all();
    }
}

bool HostProcess::WaitForOutput(const std::string& text, double seconds) {
    std::unique_lock<std::mutex> l(_mutex);
    // The end of the output also ends the wait, so a child that dies early does not cost the full
    // timeout. The second search then tells whether the text came. Text printed before the call
    // counts as well.
    return _changed.wait_for(l, std::chrono::duration<double>(seconds),
                             [&] { return _output.find(text) != std::string::npos || _eof; }) &&
           _output.find(text) != std::string::npos;
}

// Returns the exit code, or -1 when the time runs out; the child then keeps running and Wait may
// be called again. Once the child is reaped the status is kept, since waitpid can report it only
// once.
int HostProcess::Wait(double seconds) {
    if (_status >= 0) return _status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int st = 0;
        pid_t r = ::waitpid(_pid, &st, WNOHANG);
        if (r == _pid) {
            // Death by a signal is reported as a shell does: SIGKILL, number 9, gives 137. An exec
            // that failed gives 127.
            _status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        // Wait on the output pipe rather than sleeping: it closes when the child ends.
        std::unique_lock<std::mutex> l(_mutex);
        _changed.wait_for(l, std::chrono::milliseconds(20));
    }
    // The child may have ended with output still unread; joining the reader makes Output complete
    // after this returns.
    if (_reader.joinable()) _reader.join();
    return _status;
}

void HostProcess::Kill(int signal) {
    // A reaped child is left alone, as the system may have given its process id to another
    // process.
    if (_status < 0 && _pid > 0) ::kill(_pid, signal);
}

std::string HostProcess::Output() {
    std::lock_guard<std::mutex> l(_mutex);
    return _output;
}

std::vector<std::string> HostProcess::Args(const std::string& package, const std::string& data,
                                           std::vector<std::string> extra) {
    std::vector<std::string> a{"--package", package, "--data", data, "--seconds", "60"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// --- HoldingServer ---------------------------------------------------------------------------

struct HoldingServer::Impl {
    std::mutex mutex;
    std::condition_variable cv;
    bool holding = false;
    // Stays set once Release is called, so later requests for the held file are served whole.
    bool released = false;
    HttpServer http;  // last: it stops before what its handlers touch goes
};

HoldingServer::HoldingServer(std::string dir, std::string holdName) : _impl(std::make_unique<Impl>()) {
    Impl* impl = _impl.get();
    impl->http.server().Get("/app/(.*)", [impl, dir, holdName](const httplib::Request& req, httplib::Response& res) {
        const std::string rel = req.matches[1];
        if (rel.find("..") != std::string::npos) {
            res.status = 400;
            return;
        }
        std::ifstream in(dir + "/" + rel, std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        // The content provider runs after this handler has returned, so it shares ownership of the
        // body.
        auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bool hold = false;
        {
            std::lock_guard<std::mutex> l(impl->mutex);
            // Decided once per request and by file name alone, in whichever directory the file
            // lies.
            hold = !impl->released && fs::path(rel).filename() == holdName;
        }
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [impl, body, hold](size_t offset, size_t, httplib::DataSink& sink) {
                                     // For a held body of 1001 bytes, the first call sends bytes 0
                                     // to 499. The next comes with offset 500, reports the hold
                                     // and blocks until Release, then returns false, so the client
                                     // gets only half the file.
                                     const size_t half = body->size() / 2;
                                     if (hold && offset >= half) {
                                         std::unique_lock<std::mutex> l(impl->mutex);
                                         impl->holding = true;
                                         impl->cv.notify_all();
                                         impl->cv.wait(l, [impl] { return impl->released; });
                                         return false;  // the transfer breaks off
                                     }
                                     const size_t end = hold ? half : body->size();
                                     sink.write(body->data() + offset, end - offset);
                                     return true;
                                 });
    });
    impl->http.Start();
    _port = impl->http.Port();
}

HoldingServer::~HoldingServer() {
    // Wakes a handler blocked in the hold first, so that it can return while the server stops.
    Release();
    _impl->http.Stop();
}

std::string HoldingServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/app"; }

bool HoldingServer::WaitUntilHolding(double seconds) {
    std::unique_lock<std::mutex> l(_impl->mutex);
    return _impl->cv.wait_for(l, std::chrono::duration<double>(seconds), [this] { return _impl->holding; });
}

void HoldingServer::Release() {
    std::lock_guard<std::mutex> l(_impl->mutex);
    _impl->released = true;
    _impl->cv.notify_all();
}

}  // namespace gh::test

namespace gh::test {

// --- GatedServer -----------------------------------------------------------------------------

struct GatedServer::Impl {
    std::string dir;
    std::map<std::string, std::int64_t> base;  // bundle name -> its position in the order
    std::int64_t total = 0;
    int port = 0;
    std::unique_ptr<HttpServer> http;  // a new one for every Start, on the same port
    std::mutex mutex;
    std::condition_variable cv;
    // The first position not sent; the maximum value means no gate. Start leaves it as it is, so
    // it can be set before the server runs.
    std::int64_t gate = INT64_MAX;
    bool stopping = false;
    bool held = false;
    bool allSent = false;
    std::chrono::steady_clock::time_point allSentAt;
};

namespace {
constexpr std::size_t kSlowPiece = 16 * 1024;
}

GatedServer::GatedServer(std::string dir) : _impl(std::make_unique<Impl>()) { _impl->dir = std::move(dir); }

void GatedServer::SetOrder(const std::vector<std::pair<std::string, std::int64_t>>& order) {
    std::lock_guard<std::mutex> l(_impl->mutex);
    _impl->base.clear();
    _impl->total = 0;
    for (const auto& [name, size] : order) {
        // Each bundle starts where the one before ends: sizes 100, 200 and 50 give positions 0,
        // 100 and 300, and a total of 350.
        _impl->base[name] = _impl->total;
        _impl->total += size;
    }
    _total = _impl->total;
}

GatedServer::~GatedServer() { Stop(); }

std::string GatedServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_impl->port) + "/app"; }

void GatedServer::Start() {
    Impl* impl = _impl.get();
    {
        // The flags of the previous round are cleared before the new server can take a request, so
        // the waits do not answer from an old hold.
        std::lock_guard<std::mutex> l(impl->mutex);
        impl->stopping = false;
        impl->held = false;
        impl->allSent = false;
    }
    impl->http = std::make_unique<HttpServer>();
    impl->http->server().set_tcp_nodelay(true);
    impl->http->server().Get("/app/(.*)", [impl](const httplib::Request& req, httplib::Response& res) {
        const std::string rel = req.matches[1];
        std::ifstream in(impl->dir + "/" + rel, std::ios::binary);
        if (rel.find("..") != std::string::npos || !in) {
            res.status = 404;
            return;
        }
        auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::size_t at = rel.find("/AssetBundle/");
        // Manifests and file lists are sent at once, outside the gate; only bundle bytes count
        // towards the positions.
        if (at == std::string::npos) {
            res.set_content(*body, "application/octet-stream");
            return;
        }
        std::int64_t base = 0;
        {
            std::lock_guard<std::mutex> l(impl->mutex);
            // The 13 characters of "/AssetBundle/" are skipped, so 1.0.2/pc/AssetBundle/news.ab is
            // looked up as news.ab. A bundle not in the order counts from position 0.
            auto it = impl->base.find(rel.substr(at + 13));
            if (it != impl->base.end()) base = it->second;
        }
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [impl, body, base](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::size_t n = std::min({length, kSlowPiece, body->size() - offset});
                                     {
                                         std::unique_lock<std::mutex> l(impl->mutex);
                                         const std::int64_t pos = base + static_cast<std::int64_t>(offset);
                                         // A loop, because a wake-up can come from a moved gate
                                         // that still lies at or before this position; the hold is
                                         // then reported again.
                                         while (!impl->stopping && pos >= impl->gate) {
                                             impl->held = true;
                                             impl->cv.notify_all();
                                             impl->cv.wait(l);
                                         }
                                         if (impl->stopping) return false;
                                         // Cuts the piece at the gate, so exactly that many bytes
                                         // go out. With the gate at 20000, a first bundle sends
                                         // 16384 bytes, then 3616, and the next call holds. The
                                         // difference is positive here, as the loop above ended
                                         // with the position below the gate.
                                         n = std::min<std::int64_t>(n, impl->gate - pos);
                                     }
                                     // One pause per 16 KiB piece: 6 MiB make 384 pieces, so at
                                     // least about 77 ms. It is taken without the lock, so the
                                     // test can move the gate meanwhile.
                                     std::this_thread::sleep_for(std::chrono::microseconds(200));  // a slow link
                                     if (!sink.write(body->data() + offset, n)) return false;
                                     // The last byte of the order marks the end, which means
                                     // everything was sent only if the client downloads in the
                                     // order given to SetOrder.
                                     if (base + static_cast<std::int64_t>(offset + n) == impl->total) {
                                         std::lock_guard<std::mutex> l(impl->mutex);
                                         impl->allSent = true;
                                         impl->allSentAt = std::chrono::steady_clock::now();
                                         impl->cv.notify_all();
                                     }
                                     return true;
                                 });
    });
    // The first call passes port 0 and records the port it got; later calls pass that port again,
    // so addresses already built into packages stay valid. BaseUrl is therefore useful only after
    // the first Start.
    impl->http->Start(impl->port);
    impl->port = impl->http->Port();
}

void GatedServer::Stop() {
    Impl* impl = _impl.get();
    if (!impl->http) return;
    {
        std::lock_guard<std::mutex> l(impl->mutex);
        // Handlers waiting at the gate must be woken before the server is destroyed; they see the
        // flag and break off their transfers. The lock is released first because they need it to
        // leave the wait.
        impl->stopping = true;
        impl->cv.notify_all();
    }
    impl->http.reset();
}

void GatedServer::SetGate(std::int64_t position) {
    std::lock_guard<std::mutex> l(_impl->mutex);
    // A position at or past the total removes the gate. The total is read now, so SetOrder has to
    // come first.
    _impl->gate = position >= _impl->total ? INT64_MAX : position;
    _impl->held = false;
    _impl->cv.notify_all();
}

bool GatedServer::WaitUntilHeld(double seconds) {
    std::unique_lock<std::mutex> l(_impl->mutex);
    return _impl->cv.wait_for(l, std::chrono::duration<double>(seconds), [this] { return _impl->held; });
}

bool GatedServer::WaitUntilAllSent(double seconds, std::chrono::steady_clock::time_point& at) {
    std::unique_lock<std::mutex> l(_impl->mutex);
    if (!_impl->cv.wait_for(l, std::chrono::duration<double>(seconds), [this] { return _impl->allSent; })) return false;
    // Gives the time the server recorded after writing the last piece, not the time this thread
    // woke, so a delay counted from it does not include the wake-up.
    at = _impl->allSentAt;
    return true;
}

}  // namespace gh::test
