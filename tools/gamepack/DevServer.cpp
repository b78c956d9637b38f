/*
 * Maps GET requests to regular files below one directory and streams them in pieces. The
 * constructor normalises the mount path and registers one catch-all handler; Start or Run then
 * binds the port and enters httplib's accept loop, on a separate thread or on the caller's. Each
 * request goes through Impl::Handle, which removes the mount, checks the rest of the path, opens
 * the file and leaves the sending to a content provider. Handlers read `dir` and `mount` without a
 * lock, so these must not change once the server runs.
 */
#include "DevServer.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <httplib.h>

#include "engine/platform/Files.h"

namespace gamepack {

using engine::Files;

namespace {

std::string ContentType(const std::string& path) {
    std::string ext = Files::GetExtension(path);
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// One open file shared by the content provider's calls for one response.
struct OpenFile {
    std::FILE* f = nullptr;
    ~OpenFile() {
        if (f) std::fclose(f);
    }
};

}  // namespace

struct DevServer::Impl {
    std::string dir;
    std::string mount;
    httplib::Server server;
    std::thread thread;

    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::string path = req.path;
        if (path.compare(0, mount.size(), mount) != 0) {
            res.status = 404;
            return;
        }
        // With mount "/app", the path "/app/ui/icon.png" leaves "/ui/icon.png" and then
        // "ui/icon.png". With mount "/" the slash is already gone after the substr.
        std::string relative = path.substr(mount.size());
        if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
        if (!Files::SafeRelativePath(relative)) {
            res.status = 400;
            res.set_content("bad path\n", "text/plain");
            return;
        }
        const std::string file = Files::Combine(dir, relative);
        struct stat st {};
        // Directories, pipes and devices fail S_ISREG and get 404; opening a pipe for reading
        // could block the worker.
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        const auto length = static_cast<std::size_t>(st.st_size);
        // httplib calls the provider after Handle has returned, so the lambda's shared_ptr keeps
        // the file open and closes it when the response is dropped.
        auto open = std::make_shared<OpenFile>();
        open->f = std::fopen(file.c_str(), "rb");
        if (!open->f) {
            res.status = 404;
            return;
        }
        res.set_header("Accept-Ranges", "bytes");
        // httplib answers ranges by asking the provider for the matching offsets.
        res.set_content_provider(length, ContentType(file),
                                 [open](std::size_t offset, std::size_t want, httplib::DataSink& sink) {
                                     char buf[64 * 1024];
                                     if (fseeko(open->f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
                                     // One call sends at most 64 KiB and httplib asks again from
                                     // the new offset: 150,000 bytes go out as 65,536, 65,536 and
                                     // 18,928. A read of nothing, as when the file has shrunk
                                     // since stat, returns false and ends the response.
                                     std::size_t n = std::fread(buf, 1, std::min(want, sizeof(buf)), open->f);
                                     if (n == 0) return false;
                                     return sink.write(buf, n);
                                 });
    }
};

DevServer::DevServer(std::string dir, std::string mount) : _impl(std::make_unique<Impl>()) {
    _impl->dir = std::move(dir);
    if (mount.empty() || mount.front() != '/') mount.insert(mount.begin(), '/');
    _impl->mount = std::move(mount);
    _impl->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { _impl->Handle(req, res); });
    // httplib answers HEAD through the GET handlers, without the body.
}

DevServer::~DevServer() { Stop(); }

bool DevServer::_Bind(int port) {
    int bound = port == 0 ? _impl->server.bind_to_any_port("127.0.0.1")
                          : (_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return false;
    _port = bound;
    return true;
}

bool DevServer::Start(int port) {
    if (!_Bind(port)) return false;
    // Binding has already happened on the caller's thread, so a port in use is reported by Start
    // itself.
    _impl->thread = std::thread([this] { _impl->server.listen_after_bind(); });
    // A Stop before the listen loop runs would be lost: wait for it to start.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_impl->server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return true;
}

bool DevServer::Run(int port) {
    if (!_Bind(port)) return false;
    return _impl->server.listen_after_bind();
}

void DevServer::Stop() {
    _impl->server.stop();
    // After Run, or on a second Stop, there is no thread to join.
    if (_impl->thread.joinable()) _impl->thread.join();
}

}  // namespace gamepack
