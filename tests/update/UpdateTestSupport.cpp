/*
 * Serves files from memory over HTTP with chosen faults, and runs the update screen on an engine
 * whose directories are temporary. A test puts files on the server, shows the screen and pumps
 * frames until a condition holds, then looks at the recorded requests or the disk. Requests are
 * handled outside the test's own thread, so the file map and the request log are shared under one
 * mutex, and a response works on its own copy of the content. The fixture resets process-wide
 * state on both ends, so tests do not inherit it from each other.
 */
#include "UpdateTestSupport.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Settings.h"
#include "res/ResMgr.h"
#include "update/HttpDownload.h"
#include "update/UpdateDownload.h"

namespace updtest {

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string Md5(const Bytes& b) { return engine::Md5::Hex(std::span<const std::uint8_t>(b)); }
std::string Md5(std::string_view s) { return engine::Md5::Hex(s); }

// Steps a 32-bit state by multiply and add and keeps the top byte, because the low bits of such a
// sequence repeat after a few steps. Unsigned overflow wraps, so the same seed gives the same
// bytes on any platform, and a shorter result is a prefix of a longer one.
Bytes Content(std::size_t n, unsigned seed) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        b[i] = static_cast<std::uint8_t>(x >> 24);
    }
    return b;
}

FaultServer::FaultServer() {
    _http.server().set_tcp_nodelay(true);  // no 40 ms wait for a delayed ACK between head and body
    // One pattern catches every GET path, so unknown files also reach _Handle and are recorded. It
    // is registered before Start, after which requests can arrive.
    _http.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) { _Handle(req, res); });
    _http.Start();
}

// Stops while all members still exist, since the handler holds this and uses the mutex and the
// map.
FaultServer::~FaultServer() { _http.Stop(); }

// Putting a path again replaces its content and starts its fault counters anew; a response already
// being sent keeps the old bytes.
void FaultServer::Put(const std::string& path, Bytes content, Fault fault) {
    std::lock_guard<std::mutex> lock(_mutex);
    _files[path] = File{std::move(content), fault};
}

void FaultServer::Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _files.erase(path);
}

// Reads the whole tree before taking the lock, then swaps the map in one step, so a request sees
// either the old set or the new one. Files from earlier Put calls go too. It is a copy: later
// changes on disk show only after another call.
void FaultServer::ServeDirectory(const std::string& dir, const std::string& mount) {
    std::map<std::string, File> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = std::filesystem::relative(entry.path(), dir).generic_string();
        files[mount + "/" + rel] = File{engine::Files::ReadAllBytes(entry.path().string()).value_or(Bytes{}), {}};
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _files = std::move(files);
}

std::vector<RequestRecord> FaultServer::Requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

std::vector<RequestRecord> FaultServer::RequestsFor(const std::string& path) const {
    std::vector<RequestRecord> out;
    // Works on the copy that Requests() returns; taking the lock here as well would lock the same
    // non-recursive mutex twice.
    for (const RequestRecord& r : Requests())
        if (r.path == path) out.push_back(r);
    return out;
}

void FaultServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.clear();
}

// Decides under the lock, in this order: record the request, 404, a 500 still owed, the range,
// then wrong or cut bodies. The fault counters drop under the same lock, so failFirst = 2 hits
// exactly two requests, and a request answered with 500 uses up no wrong or cut body.
void FaultServer::_Handle(const httplib::Request& req, httplib::Response& res) {
    std::string range = req.get_header_value("Range");
    // Ranges are answered here, never re-applied by the library.
    const_cast<httplib::Request&>(req).ranges.clear();
    Bytes body;
    std::size_t offset = 0, cutAt = 0, longBody = 0;
    bool cut = false, ranged = false;
    std::size_t total = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back({req.path, range});
        auto it = _files.find(req.path);
        if (it == _files.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        File& f = it->second;
        if (f.fault.failFirst > 0) {
            --f.fault.failFirst;
            res.status = 500;
            res.set_content("failure", "text/plain");
            return;
        }
        total = f.content.size();
        longBody = f.fault.longBody;
        if (!f.fault.ignoreRange && range.rfind("bytes=", 0) == 0) {
            // Parsing stops at the "-" of "bytes=100-", so just the start counts and the answer
            // runs to the end of the file.
            offset = std::stoull(range.substr(6));
            ranged = true;
            if (offset > total) {
                res.status = 416;
                return;
            }
        }
        body.assign(f.content.begin() + static_cast<long>(offset), f.content.end());
        if (f.fault.wrongBodyFirst > 0) {
            --f.fault.wrongBodyFirst;
            // XOR with a nonzero value changes each byte and keeps the length, so a size check
            // passes and a digest check fails.
            for (auto& b : body) b = static_cast<std::uint8_t>(b ^ 0x5A);
        }
        if (f.fault.cutFirst > 0) {
            --f.fault.cutFirst;
            cut = true;
            // cutAt is a position in the file, not in the response: with cutAt 1000 and a resume
            // at 400, 600 more bytes go out. A resume at or beyond the cut gets none.
            cutAt = f.fault.cutAt > offset ? f.fault.cutAt - offset : 0;
        }
    }
    if (ranged) {
        res.status = 206;
        res.set_header("Content-Range", fmt::format("bytes {}-{}/{}", offset, total == 0 ? 0 : total - 1, total));
    }
    // The provider runs after this function has returned, so the body must live in shared
    // ownership, not on the stack.
    auto shared = std::make_shared<Bytes>(std::move(body));
    // With 100 bytes of content, longBody 150 and offset 20, the announced length is max(80, 130)
    // = 130, the last 50 being junk. The comparison comes before the subtraction, which would wrap
    // below zero.
    const std::size_t length = std::max(shared->size(), longBody > offset ? longBody - offset : 0);
    const std::size_t limit = cut ? std::min(cutAt, length) : length;
    auto sent = _sent;
    res.set_content_provider(length, "application/octet-stream",
                             [shared, limit, sent](std::size_t at, std::size_t want, httplib::DataSink& sink) {
                                 if (at >= limit) return false;  // drops the connection mid-body
                                 // The cap equals the size of the junk block, so one write cannot
                                 // read past it.
                                 std::size_t n = std::min({want, limit - at, std::size_t(16384)});
                                 if (at >= shared->size()) {
                                     static const std::vector<char> junk(16384, 'j');
                                     *sent += n;
                                     return sink.write(junk.data(), n);
                                 }
                                 // Stops at the end of the content; the next call starts there and
                                 // takes the junk branch, so one write never mixes the two.
                                 n = std::min(n, shared->size() - at);
                                 *sent += n;
                                 return sink.write(reinterpret_cast<const char*>(shared->data() + at), n);
                             });
}

// Clears static state left by an earlier test and sets both roots before the engine is created.
// The writable directory is named here but not created.
UpdateFixture::UpdateFixture() : _logs(true), _dir("update") {
    engine::Settings::Reset();
    engine::Prefs::Close();
    engine::Reachability::Reset();
    engine::Platform::SetCurrent("pc");
    engine::Files::CreateDirectories(PackageDir());
    engine::Paths::SetPackageDir(PackageDir());
    engine::Paths::SetWritableDir(WritableDir());
    _engine = std::make_unique<engine::Engine>();
    host::HttpDownload::httpObject = nullptr;
    host::UpdateDownload::NeedInstall = false;
    host::ResMgr::DestroyInstance();
}

// The engine goes first, while the paths and settings that its components may use are still in
// place.
UpdateFixture::~UpdateFixture() {
    // Running attempts end with the engine; let their pool work finish before the next test.
    _engine.reset();
    host::ResMgr::DestroyInstance();
    host::HttpDownload::httpObject = nullptr;
    engine::Reachability::Reset();
    engine::Paths::Reset();
    engine::Settings::Reset();
}

// Digests and sizes come from the same bytes that are written, so the package agrees with its own
// list. The app version is fixed at 1.1.3; tests vary the resource version.
host::FileVerInfo::Map UpdateFixture::WritePackage(const std::string& resVer, const std::string& baseUrl,
                                                   const std::map<std::string, Bytes>& bundles, bool icon) {
    host::FileVerInfo::Map list;
    for (const auto& [name, bytes] : bundles) {
        engine::Files::WriteAllBytesAtomic(Package("AssetBundle/" + name), bytes);
        list.Add({name, Md5(bytes), static_cast<std::int32_t>(bytes.size())});
    }
    host::FileVerInfo::Write(Package("filelist.bytes"), list);
    engine::Files::WriteAllTextAtomic(Package("update.json"), ManifestJson("1.1.3", resVer, baseUrl));
    if (icon) engine::Files::WriteAllTextAtomic(Package("Icon.png"), "icon");
    return list;
}

// The engine's objects own the returned component, so the pointer is dead after RestartEngine. All
// fields are set before the first frame, when the component starts.
host::UpdateDownload* UpdateFixture::ShowScreen() {
    engine::GameObject* go = engine::GameObject::Create("UpdateDownload", true);
    host::UpdateDownload* u = go->AddComponent<host::UpdateDownload>();
    u->SetUi(_ui);
    auto child = [&](const char* name) {
        engine::GameObject* c = engine::GameObject::Create(name, true);
        c->GetTransform()->SetParent(go->GetTransform(), false);
        return c;
    };
    u->slider = child("slider")->AddComponent<engine::Slider>();
    u->loadString = child("load")->AddComponent<engine::Text>();
    u->percent = child("percent")->AddComponent<engine::Text>();
    u->downloadString = child("download")->AddComponent<engine::Text>();
    return u;
}

// Asks pred before the first frame, so a condition that already holds runs none. The deadline is
// looked at between frames, so one slow frame can overrun it.
bool UpdateFixture::Pump(const std::function<bool()>& pred, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        _engine->Frame();
    }
    return true;
}

// The old engine is destroyed before the new one is made, so two never coexist. The static
// download pointer is cleared because it would outlive what it pointed to; the handlers set on
// Ui() stay.
void UpdateFixture::RestartEngine() {
    _engine.reset();
    host::HttpDownload::httpObject = nullptr;
    _engine = std::make_unique<engine::Engine>();
}

host::FileVerInfo::Map ListOf(const std::vector<std::pair<std::string, Bytes>>& files) {
    host::FileVerInfo::Map list;
    for (const auto& [name, bytes] : files) list.Add({name, Md5(bytes), static_cast<std::int32_t>(bytes.size())});
    return list;
}

std::string ManifestJson(const std::string& appVer, const std::string& resVer, const std::string& base,
                         const std::string& base2) {
    // Doubled braces are fmt's escape for literal ones. The values go in unescaped, so they must
    // hold no quotes or backslashes.
    return fmt::format(R"({{"appVer":"{}","resVer":"{}","updateUrl":"{}","updateUrl2":"{}","testUpdateUrl":"{}"}})",
                       appVer, resVer, base, base2.empty() ? base : base2, base);
}

}  // namespace updtest

