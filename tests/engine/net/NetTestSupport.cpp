#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/IoActivity.h"

namespace nettest {

ScriptedPeer::ScriptedPeer(std::string answer, Options options) : _answer(std::move(answer)) {
    _thread = std::thread([this, options] {
        const int fd = _listener.Accept();
        if (fd < 0) return;
        const std::string head = ReadRequestHead(fd);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _head = head;
        }
        if (options.answerOnceAFrameWaits) _sawWait = WaitFor([] { return engine::IoActivity::IsWaiting(); });
        WriteAll(fd, _answer);
        if (options.closeAfterAnswer)
            ::shutdown(fd, SHUT_WR);
        else
            _release.Wait(20000);
    });
}

ScriptedPeer::~ScriptedPeer() {
    _release.Set();
    _thread.join();
}

std::string ScriptedPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_listener.Port()) + path;
}

std::string ScriptedPeer::RequestHead() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _head;
}

HttpServer::HttpServer(const std::string& host) : _host(host) {
    // One request per connection: a client's idle keep-alive connection would hold a server
    // worker, and so the server's shutdown, for its keep-alive time-out.
    _server.set_keep_alive_max_count(1);
}

HttpServer::~HttpServer() {
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void HttpServer::Start() {
    _port = _server.bind_to_any_port(_host);
    if (_port <= 0) throw std::runtime_error("test HTTP server could not bind " + _host);
    _thread = std::thread([this] { _server.listen_after_bind(); });
    if (!WaitFor([this] { return _server.is_running(); }))
        throw std::runtime_error("test HTTP server did not start");
}

std::string HttpServer::Url(const std::string& path) const {
    const std::string host = _host.find(':') != std::string::npos ? "[" + _host + "]" : _host;
    return "http://" + host + ":" + std::to_string(_port) + path;
}

RawListener::RawListener(const std::string& host, int backlog) {
    const bool v6 = host.find(':') != std::string::npos;
    _fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return;
    sockaddr_storage ss{};
    socklen_t len = 0;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        inet_pton(AF_INET6, host.c_str(), &a->sin6_addr);
        len = sizeof(*a);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &a->sin_addr);
        len = sizeof(*a);
    }
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(_fd, backlog) != 0) {
        ::close(_fd);
        _fd = -1;
        return;
    }
    getsockname(_fd, reinterpret_cast<sockaddr*>(&ss), &len);
    _port = v6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port) : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
}

RawListener::~RawListener() {
    for (int fd : _accepted) ::close(fd);
    if (_fd >= 0) ::close(_fd);
}

int RawListener::Accept(int timeoutMs) {
    pollfd p{_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return -1;
    const int fd = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) _accepted.push_back(fd);
    return fd;
}

std::string ReadRequestHead(int fd, int timeoutMs) {
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return {};
        if (::recv(fd, &c, 1, 0) != 1) return {};
        head += c;
    }
    return head;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t off = 0;
    while (off < text.size()) {
        const ssize_t n = ::send(fd, text.data() + off, text.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool WaitFor(const std::function<bool()>& pred, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return pred();
        std::this_thread::yield();
    }
    return true;
}

bool PumpUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return pred();
        engine.Frame();
        std::this_thread::yield();
    }
    return true;
}

engine::EngineOptions PacedClock() {
    engine::EngineOptions o;
    o.frameTime = 60;
    o.waitForIo = true;
    return o;
}

double FramesUntil(engine::Engine& engine, const std::function<bool()>& pred, int maxFrames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < maxFrames && !pred(); ++i) engine.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace nettest
