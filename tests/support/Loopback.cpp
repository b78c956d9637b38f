/*
 * Wraps plain POSIX sockets on loopback addresses, and bounded waits, for tests that run their own
 * servers. TcpListener binds and listens in its constructor and reports failure through ok()
 * instead of throwing. FullListener builds on it to hold a connection queue full, and UnusedPort()
 * uses a short-lived one to find a free port number. The listeners own the descriptors they
 * collect and close them in their destructors.
 */
#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"

namespace gh::test {

TcpListener::TcpListener(const std::string& host, int backlog) {
    const bool v6 = host.find(':') != std::string::npos;
    _fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return;
    int one = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Zeroed and large enough for either family. The port is left at 0, which asks the kernel for
    // a free one.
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
    // getsockname() overwrites ss with the bound address, which is where the chosen port is read
    // from below.
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(_fd, backlog) != 0 ||
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
        ::close(_fd);
        _fd = -1;
        return;
    }
    _port = v6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port) : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
}

TcpListener::~TcpListener() {
    // Descriptors returned by Accept() belong to the listener, so callers must not close them.
    for (int fd : _accepted) ::close(fd);
    if (_fd >= 0) ::close(_fd);
}

int TcpListener::Accept(int timeoutMs) {
    pollfd p{_fd, POLLIN, 0};
    // poll() gives 1 for a waiting client, 0 on time-out and -1 on error; the last two both return
    // -1 here.
    if (_fd < 0 || ::poll(&p, 1, timeoutMs) != 1) return -1;
    const int fd = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) _accepted.push_back(fd);
    return fd;
}

void TcpListener::Shutdown() {
    if (_fd >= 0) ::shutdown(_fd, SHUT_RDWR);
}

FullListener::FullListener() {
    if (!_listener.ok()) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(_listener.Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A connect that completes makes its socket writable, so poll() returns 1 and the loop adds
    // another. One still pending after 300 ms gives 0 and ends it; 16 tries bound the loop.
    for (int i = 0; i < 16 && !_full; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        // Recorded before connecting, so the destructor closes it whatever the outcome.
        _fillers.push_back(fd);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        pollfd p{fd, POLLOUT, 0};
        _full = ::poll(&p, 1, 300) == 0;  // still handshaking: the queue is full
    }
}

FullListener::~FullListener() {
    for (int fd : _fillers) ::close(fd);
}

int UnusedPort() {
    TcpListener l("127.0.0.1", 1);
    // The port is read before l is destroyed and releases it. Another process can take it from
    // then on, so a caller should be ready to retry.
    return l.Port();
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

bool SendAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process. A send may be partial: with n = 10 and k = 4, the next round
        // sends 6 bytes from p + 4.
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

namespace {
constexpr auto kPoll = std::chrono::microseconds(200);
}

bool WaitFor(const std::function<bool()>& pred, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        // Asked once more, so a condition that came true during the last sleep still counts.
        if (std::chrono::steady_clock::now() > deadline) return pred();
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool PumpUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return pred();
        engine.Frame();
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

}  // namespace gh::test
