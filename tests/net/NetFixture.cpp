#include "net/NetFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace nettest {

namespace {

int ListenOn(const std::string& host, int& port) {
    bool v6 = host.find(':') != std::string::npos;
    int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage ss{};
    socklen_t len = 0;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, host.c_str(), &a->sin6_addr);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        ::inet_pton(AF_INET, host.c_str(), &a->sin_addr);
        len = sizeof *a;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(fd, 128) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on " + host);
    }
    len = sizeof ss;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    port = v6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port) : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    return fd;
}

template <class Pred>
bool WaitOn(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, double seconds, Pred pred) {
    return cv.wait_for(lock, std::chrono::duration<double>(seconds), pred);
}

}  // namespace

TcpServer::TcpServer(const std::string& host) {
    _listen = ListenOn(host, _port);
    _wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    _thread = std::thread([this] { Run(); });
}

TcpServer::~TcpServer() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    Wake();
    _thread.join();
    for (Client& c : _clients)
        if (c.fd >= 0) ::close(c.fd);
    ::close(_listen);
    ::close(_wake);
}

void TcpServer::Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(_wake, &one, sizeof one);
}

void TcpServer::Run() {
    for (;;) {
        std::vector<pollfd> fds{{_listen, POLLIN, 0}, {_wake, POLLIN, 0}};
        std::vector<std::size_t> which;
        {
            std::lock_guard lock(_mutex);
            if (_stop) return;
            for (std::size_t i = 0; i < _clients.size(); ++i) {
                if (_clients[i].fd < 0) continue;
                fds.push_back({_clients[i].fd, POLLIN, 0});
                which.push_back(i);
            }
        }
        if (::poll(fds.data(), fds.size(), 1000) < 0) continue;
        if (fds[1].revents) {
            std::uint64_t v;
            [[maybe_unused]] auto n = ::read(_wake, &v, sizeof v);
        }
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard lock(_mutex);
                _clients.push_back({fd, {}, false});
                _cv.notify_all();
            }
        }
        for (std::size_t k = 0; k < which.size(); ++k) {
            if (!fds[k + 2].revents) continue;
            char buf[4096];
            ssize_t n = ::recv(fds[k + 2].fd, buf, sizeof buf, 0);
            std::lock_guard lock(_mutex);
            Client& c = _clients[which[k]];
            if (c.fd != fds[k + 2].fd) continue;
            if (n > 0) {
                c.received.append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(c.fd);
                c.fd = -1;
                c.gone = true;
            }
            _cv.notify_all();
        }
    }
}

bool TcpServer::WaitClients(std::size_t n, double seconds) {
    std::unique_lock lock(_mutex);
    return WaitOn(_cv, lock, seconds, [&] { return _clients.size() >= n; });
}

std::size_t TcpServer::ClientCount() {
    std::lock_guard lock(_mutex);
    return _clients.size();
}

bool TcpServer::WaitReceived(std::size_t i, std::size_t n, double seconds) {
    std::unique_lock lock(_mutex);
    return WaitOn(_cv, lock, seconds, [&] { return i < _clients.size() && _clients[i].received.size() >= n; });
}

std::string TcpServer::Received(std::size_t i) {
    std::lock_guard lock(_mutex);
    return i < _clients.size() ? _clients[i].received : std::string();
}

void TcpServer::Write(std::size_t i, const std::string& bytes) {
    int fd;
    {
        std::lock_guard lock(_mutex);
        fd = i < _clients.size() ? _clients[i].fd : -1;
    }
    if (fd < 0) throw std::runtime_error("no such client");
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("server write failed");
        done += static_cast<std::size_t>(n);
    }
}

void TcpServer::CloseClient(std::size_t i) {
    std::lock_guard lock(_mutex);
    if (i >= _clients.size() || _clients[i].fd < 0) return;
    ::close(_clients[i].fd);
    _clients[i].fd = -1;
    _clients[i].gone = true;
    _cv.notify_all();
    Wake();
}

bool TcpServer::WaitClientGone(std::size_t i, double seconds) {
    std::unique_lock lock(_mutex);
    return WaitOn(_cv, lock, seconds, [&] { return i < _clients.size() && _clients[i].gone; });
}

std::size_t TcpServer::OpenClients() {
    std::lock_guard lock(_mutex);
    std::size_t n = 0;
    for (const Client& c : _clients) n += c.fd >= 0;
    return n;
}

HttpServer::~HttpServer() {
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void HttpServer::Start() {
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // A stop() that lands before the listen loop starts is lost and the loop never ends, so
    // the server counts as started only once it runs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

bool WaitFor(const std::function<bool()>& pred, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return pred();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool PumpUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return pred();
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int CountThreads() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

int CountOpenFds() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

int UnusedPort() {
    int port = 0;
    int fd = ListenOn("127.0.0.1", port);
    ::close(fd);
    return port;
}

}  // namespace nettest
