#pragma once
// TcpSocket: a blocking TCP stream socket whose blocking calls another thread can interrupt.
//
// Connect, Send and Receive block their caller, but run on a non-blocking descriptor and wait
// in poll() together with a wake-up eventfd: Close() from any thread signals it, and a call
// blocked in Connect, Send or Receive fails at once with SocketError 10004 (Interrupted). The
// descriptor itself is closed by the last thread to leave a socket call, so no call ever runs
// on a closed or reused descriptor. Once closed, every operation except Close, Connected and
// IsClosed throws ObjectDisposedError. No lock is held across a socket call.
//
// Connected() is true from a successful Connect until either side ends the stream: Receive
// returning 0, a reset, Shutdown or Close. Exclusive address use has no POSIX counterpart: it
// is accepted and remembered only. Errors are SocketError with the platform's numbering.
//
// Ownership: the owner must not destroy the socket while another thread is inside one of its
// calls (close it, then join). Threading: every member is safe from any thread; one Send and
// one Receive may block at the same time.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "engine/net/IpAddress.h"

namespace engine {

enum class SocketShutdown { Receive = 0, Send = 1, Both = 2 };

class TcpSocket {
public:
    // Throws SocketError when the system refuses a socket.
    explicit TcpSocket(AddressFamily family);
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    AddressFamily Family() const { return _family; }

    void SetNoDelay(bool on);
    bool NoDelay() const;
    void SetExclusiveAddressUse(bool on);
    bool ExclusiveAddressUse() const;
    // Linger on close for up to `seconds` while unsent data remains.
    void SetLinger(bool enabled, int seconds);
    bool LingerEnabled(int* seconds = nullptr) const;
    void SetKeepAlive(bool on);
    bool KeepAlive() const;

    // Blocks until connected; throws SocketError (10061 refused, 10004 closed meanwhile, ...).
    // The address must be of the socket's family (10047 otherwise); port in 0..65535.
    void Connect(const IpAddress& address, int port);
    // Sends the whole buffer (blocking while the send buffer is full); returns its size.
    std::size_t Send(std::span<const std::uint8_t> data);
    // Up to buffer.size() bytes; blocks until some arrive. 0 means the peer closed the stream.
    std::size_t Receive(std::span<std::uint8_t> buffer);
    void Shutdown(SocketShutdown how);
    // Idempotent; interrupts blocked calls.
    void Close();

    bool Connected() const { return _connected.load(std::memory_order_acquire) && !IsClosed(); }
    bool IsClosed() const { return _closing.load(std::memory_order_acquire); }
    // Threads inside a socket call of this object right now (diagnostics).
    int BusyCalls() const;

private:
    class CallScope;
    friend class CallScope;
    void _Enter();
    void _Leave();
    void _ReleaseDescriptors();
    // Waits until the socket is ready for `events`; throws 10004 once closed.
    void _Wait(short events, const char* source);
    void _SetOption(int level, int name, const void* value, unsigned length, const char* source);
    void _GetOption(int level, int name, void* value, unsigned* length, const char* source) const;

    AddressFamily _family;
    int _fd = -1;
    int _wakeFd = -1;
    mutable std::mutex _mutex;       // guards _closed, _busy, _released
    bool _closed = false;
    int _busy = 0;
    bool _released = false;
    std::atomic<bool> _closing{false};  // mirror of _closed for lock-free checks
    std::atomic<bool> _connected{false};
    std::atomic<bool> _exclusiveAddressUse{false};
};

}  // namespace engine
