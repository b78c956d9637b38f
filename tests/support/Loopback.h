#pragma once
// Loopback helpers for tests and benchmarks that talk to servers they start and stop
// themselves: a listening socket on 127.0.0.1 or ::1 on a port the kernel picks, a port that
// nothing listens on, writes that send everything, and waits bounded in real time (network
// work runs in real time whatever the engine's clock says). The waits poll with a short sleep,
// so a waiting test leaves the core to the threads it waits for.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace gh::test {

// A listening TCP socket on a loopback address (127.0.0.1 or ::1) on a free port. Accepted
// clients stay open until the listener goes. Not copyable.
class TcpListener {
public:
    explicit TcpListener(const std::string& host = "127.0.0.1", int backlog = 16);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // False when the address could not be bound (no IPv6 loopback, say).
    bool ok() const { return _fd >= 0; }
    int Fd() const { return _fd; }
    int Port() const { return _port; }
    // Waits (at most timeoutMs) for a client: its descriptor, or -1.
    int Accept(int timeoutMs = 10000);
    // Shuts the listening socket down, which wakes a thread blocked in accept().
    void Shutdown();

private:
    int _fd = -1;
    int _port = 0;
    std::vector<int> _accepted;
};

// A listener on 127.0.0.1 that never accepts, its queue filled by connections of its own: the
// handshake of a further connect to Port() is not answered, so that connect stays pending.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    // False when the queue never filled.
    bool ok() const { return _full; }
    int Port() const { return _listener.Port(); }

private:
    TcpListener _listener{"127.0.0.1", 0};
    std::vector<int> _fillers;
    bool _full = false;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedPort();
// True when something on 127.0.0.1:port accepts a connection.
bool Accepts(int port);
// Writes all n bytes to a socket; false when the peer is gone.
bool SendAll(int fd, const void* data, std::size_t n);
inline bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

// Polls until pred() or `seconds` of real time; returns pred().
bool WaitFor(const std::function<bool()>& pred, double seconds = 10.0);
// Runs engine frames until pred() or `seconds` of real time; returns pred().
bool PumpUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds = 10.0);

}  // namespace gh::test
