/*
 * Runs a loopback TCP server on one poll thread and counts the process's threads and descriptors
 * for leak checks. The poll thread accepts clients, appends what they send and marks those that
 * close, then signals the condition variable that the Wait calls sleep on. Client slots are
 * guarded by the mutex and are never removed, so an index keeps naming the same client in order of
 * acceptance. An eventfd interrupts the poll when a test closes a client or the server stops.
 */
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

// The caller must hold the lock; it is released while sleeping and held again whenever pred runs.
// A condition that already holds returns true at once, and a timeout returns the last value of
// pred.
template <class Pred>
bool WaitOn(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, double seconds, Pred pred) {
    return cv.wait_for(lock, std::chrono::duration<double>(seconds), pred);
}

}  // namespace

TcpServer::TcpServer(const std::string& host) : _listener(host, 128) {
    if (!_listener.ok()) throw std::runtime_error("cannot listen on " + host);
    _port = _listener.Port();
    _wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The thread starts last because Run uses the listener and the wake descriptor straight away.
    _thread = std::thread([this] { Run(); });
}

// The order matters: set the flag, wake the poll, join, and only then close the descriptors, which
// the thread could otherwise still be using.
TcpServer::~TcpServer() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    Wake();
    _thread.join();
    for (Client& c : _clients)
        if (c.fd >= 0) ::close(c.fd);
    ::close(_wake);
}

// The eventfd adds up its writes, so several wakes before the thread looks are cleared by a single
// read.
void TcpServer::Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(_wake, &one, sizeof one);
}

void TcpServer::Run() {
    for (;;) {
        // Slots 0 and 1 are fixed and clients follow from 2. The set is rebuilt on every pass to
        // pick up new clients and leave out closed ones.
        std::vector<pollfd> fds{{_listener.Fd(), POLLIN, 0}, {_wake, POLLIN, 0}};
        // Maps poll slots back to clients: if client 0 is closed and client 1 open, which is {1}
        // and fds[2] belongs to client 1.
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
        // Without this read the eventfd would stay readable and every later poll would return at
        // once.
        if (fds[1].revents) {
            std::uint64_t v;
            [[maybe_unused]] auto n = ::read(_wake, &v, sizeof v);
        }
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(_listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard lock(_mutex);
                _clients.push_back({fd, {}, false});
                _cv.notify_all();
            }
        }
        for (std::size_t k = 0; k < which.size(); ++k) {
            // Tests for any event, not just POLLIN, so that a hangup or error also reaches recv
            // and ends the client.
            if (!fds[k + 2].revents) continue;
            char buf[4096];
            // Bytes beyond 4096 stay in the socket and make the next poll return again.
            ssize_t n = ::recv(fds[k + 2].fd, buf, sizeof buf, 0);
            std::lock_guard lock(_mutex);
            Client& c = _clients[which[k]];
            // CloseClient may have closed this slot since the poll set was built; the result is
            // then dropped.
            if (c.fd != fds[k + 2].fd) continue;
            if (n > 0) {
                c.received.append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(c.fd);
                // Reached on an orderly close (0) as well as on an error (-1); -1 here keeps the
                // slot out of later poll sets.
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
    // Client i need not exist yet: the wait covers both its acceptance and its bytes.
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
        // send may take only part of the bytes, so the loop continues from done. MSG_NOSIGNAL
        // makes a closed peer an error return instead of a SIGPIPE that would end the test
        // process.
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
    // Makes the poll thread rebuild its set without the closed descriptor.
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

int CountThreads() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The count includes the descriptor the iterator itself opens on the directory, which cancels out
// when two counts are compared.
int CountOpenFds() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace nettest
