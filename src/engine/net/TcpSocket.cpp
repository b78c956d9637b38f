/*
 * Runs blocking-style socket calls over a non-blocking descriptor. Each operation opens a
 * CallScope, which counts it as busy or throws if the socket is closed, then tries the system call
 * and falls back to _Wait when it would block. _Wait polls the socket together with an eventfd
 * that Close writes to, so a closing thread can wake the waiting ones. The busy count decides who
 * closes the descriptors: whichever thread brings it to zero after closing, possibly Close itself.
 */
#include "engine/net/TcpSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "engine/core/IoActivity.h"
#include "engine/net/ObjectDisposedError.h"
#include "engine/net/SocketError.h"

namespace engine {

namespace {
const char* kObjectName = "TcpSocket";

// Returns the error instead of throwing it, so the throw stays visible at each call site.
SocketError Interrupted(const char* source) {
    return SocketError(SocketError::kInterrupted, source, "A blocking operation was interrupted by a close of the socket");
}
}  // namespace

// Marks the calling thread as inside a socket call for the scope's life.
class TcpSocket::CallScope {
public:
    // The cast lets const getters such as NoDelay be counted as well. If _Enter throws, the scope
    // was never constructed, so its destructor does not run and the count stays balanced.
    explicit CallScope(const TcpSocket& s) : _s(const_cast<TcpSocket&>(s)) { _s._Enter(); }
    ~CallScope() { _s._Leave(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    TcpSocket& _s;
};

TcpSocket::TcpSocket(AddressFamily family) : _family(family) {
    const int af = family == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
    _fd = ::socket(af, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (_fd < 0) throw SocketError::FromErrno(errno, "TcpSocket.Create");
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) {
        // close may overwrite errno, so it is saved first. The socket has to be closed by hand
        // because the destructor does not run when a constructor throws.
        const int err = errno;
        ::close(_fd);
        throw SocketError::FromErrno(err, "TcpSocket.Create");
    }
}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::_Enter() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Testing and counting under one lock means a call either is refused or is seen by Close; it
    // cannot slip in between and use a descriptor already released.
    if (_closed) throw ObjectDisposedError(kObjectName);
    ++_busy;
}

void TcpSocket::_Leave() {
    bool release = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        --_busy;
        // True for exactly one thread. With a Send and a Receive blocked, the count is 2; Close
        // makes it 3, and the three departures bring it to 0, where the last one releases. The
        // descriptors are then closed outside the lock.
        if (_closed && _busy == 0 && !_released) release = _released = true;
    }
    if (release) _ReleaseDescriptors();
}

void TcpSocket::_ReleaseDescriptors() {
    ::close(_fd);
    ::close(_wakeFd);
}

int TcpSocket::BusyCalls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _busy;
}

void TcpSocket::Close() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A second Close must not add another busy count or touch the eventfd, which may already
        // be released.
        if (_closed) return;
        _closed = true;
        // Set before the eventfd is written, so a woken thread already finds IsClosed() true.
        _closing.store(true, std::memory_order_release);
        _connected.store(false, std::memory_order_release);
        ++_busy;  // keeps the descriptors open until the wake-up below is written
    }
    const std::uint64_t one = 1;
    // Nobody reads the eventfd, so it stays readable from here on. One write therefore wakes all
    // pollers, including a thread that checked IsClosed() just before and has yet to reach poll.
    [[maybe_unused]] auto n = ::write(_wakeFd, &one, sizeof(one));
    _Leave();
}

void TcpSocket::_Wait(short events, const char* source) {
    for (;;) {
        if (IsClosed()) throw Interrupted(source);
        pollfd fds[2] = {{_fd, events, 0}, {_wakeFd, POLLIN, 0}};
        // There is no time-out: only readiness, an error or Close ends the wait. A signal merely
        // restarts the loop.
        const int rc = ::poll(fds, 2, -1);
        if (rc < 0) {
            if (errno == EINTR) continue;
            throw SocketError::FromErrno(errno, source);
        }
        // Looked at before the socket, so a close wins when both descriptors are ready at once.
        if (fds[1].revents) throw Interrupted(source);
        if (fds[0].revents) return;  // ready, or an error the next call reports
    }
}

void TcpSocket::_SetOption(int level, int name, const void* value, unsigned length, const char* source) {
    CallScope scope(*this);
    if (::setsockopt(_fd, level, name, value, length) != 0) throw SocketError::FromErrno(errno, source);
}

void TcpSocket::_GetOption(int level, int name, void* value, unsigned* length, const char* source) const {
    CallScope scope(*this);
    socklen_t len = *length;
    if (::getsockopt(_fd, level, name, value, &len) != 0) throw SocketError::FromErrno(errno, source);
    *length = len;
}

void TcpSocket::SetNoDelay(bool on) {
    const int v = on ? 1 : 0;
    _SetOption(IPPROTO_TCP, TCP_NODELAY, &v, sizeof(v), "TcpSocket.SetNoDelay");
}

bool TcpSocket::NoDelay() const {
    int v = 0;
    unsigned len = sizeof(v);
    _GetOption(IPPROTO_TCP, TCP_NODELAY, &v, &len, "TcpSocket.NoDelay");
    return v != 0;
}

void TcpSocket::SetExclusiveAddressUse(bool on) {
    CallScope scope(*this);  // disposed check only: nothing to set on this platform
    _exclusiveAddressUse.store(on);
}

bool TcpSocket::ExclusiveAddressUse() const { return _exclusiveAddressUse.load(); }

void TcpSocket::SetLinger(bool enabled, int seconds) {
    // Checked before entering a scope, so a negative time-out is reported as such even on a closed
    // socket.
    if (seconds < 0) throw std::invalid_argument("TcpSocket.SetLinger: negative time-out");
    const linger l{enabled ? 1 : 0, seconds};
    _SetOption(SOL_SOCKET, SO_LINGER, &l, sizeof(l), "TcpSocket.SetLinger");
}

bool TcpSocket::LingerEnabled(int* seconds) const {
    linger l{};
    unsigned len = sizeof(l);
    _GetOption(SOL_SOCKET, SO_LINGER, &l, &len, "TcpSocket.LingerEnabled");
    if (seconds) *seconds = l.l_linger;
    return l.l_onoff != 0;
}

void TcpSocket::SetKeepAlive(bool on) {
    const int v = on ? 1 : 0;
    _SetOption(SOL_SOCKET, SO_KEEPALIVE, &v, sizeof(v), "TcpSocket.SetKeepAlive");
}

bool TcpSocket::KeepAlive() const {
    int v = 0;
    unsigned len = sizeof(v);
    _GetOption(SOL_SOCKET, SO_KEEPALIVE, &v, &len, "TcpSocket.KeepAlive");
    return v != 0;
}

void TcpSocket::Connect(const IpAddress& address, int port) {
    static const char* kSource = "TcpSocket.Connect";
    if (port < 0 || port > 65535) throw std::out_of_range("TcpSocket.Connect: port " + std::to_string(port) + " is out of range");
    CallScope scope(*this);
    if (address.Family() != _family)
        throw SocketError(SocketError::kAddressFamilyNotSupported, kSource,
                          "The address " + address.ToString() + " is not of the socket's address family");
    if (_connected.load()) throw SocketError(SocketError::kIsConnected, kSource, "The socket is already connected");
    IoActivity::Pending inFlight;  // ends, and so signals, however the connect ends
    sockaddr_storage ss{};
    const socklen_t len = address.ToSockaddr(static_cast<std::uint16_t>(port), ss);
    if (::connect(_fd, reinterpret_cast<const sockaddr*>(&ss), len) == 0) {
        _connected.store(true, std::memory_order_release);
        return;
    }
    // On a non-blocking socket both values mean that the connection attempt goes on in the
    // background, so its outcome is awaited rather than connect being called again.
    if (errno != EINPROGRESS && errno != EINTR) throw SocketError::FromErrno(errno, kSource);
    _Wait(POLLOUT, kSource);
    // Writable only means the attempt has ended, not that it succeeded. SO_ERROR holds the result:
    // 0 for connected, otherwise an errno such as ECONNREFUSED, which becomes code 10061.
    int err = 0;
    socklen_t errLen = sizeof(err);
    if (::getsockopt(_fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) err = errno;
    if (err != 0) throw SocketError::FromErrno(err, kSource);
    // Close may have come after the wait ended. Should it come after this check, Connected() still
    // answers false, because it tests IsClosed() too.
    if (IsClosed()) throw Interrupted(kSource);
    _connected.store(true, std::memory_order_release);
}

std::size_t TcpSocket::Send(std::span<const std::uint8_t> data) {
    static const char* kSource = "TcpSocket.Send";
    CallScope scope(*this);
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a SIGPIPE that
        // could end the process. Partial sends are normal: of 1000 bytes, 600 may go first, and
        // the next pass offers the other 400.
        const ssize_t n = ::send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            _Wait(POLLOUT, kSource);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // When a later pass fails, the exception does not tell how many bytes had already been
        // taken.
        const int err = errno;
        if (err == EPIPE || err == ECONNRESET) _connected.store(false, std::memory_order_release);
        throw SocketError::FromErrno(err, kSource);
    }
    return sent;
}

std::size_t TcpSocket::Receive(std::span<std::uint8_t> buffer) {
    static const char* kSource = "TcpSocket.Receive";
    CallScope scope(*this);
    // Must return before recv, because a zero-length read yields 0 and would be mistaken below for
    // the peer ending the stream.
    if (buffer.empty()) return 0;
    for (;;) {
        const ssize_t n = ::recv(_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            IoActivity::Signal();
            return static_cast<std::size_t>(n);
        }
        if (n == 0) {
            _connected.store(false, std::memory_order_release);
            IoActivity::Signal();
            return 0;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            _Wait(POLLIN, kSource);
            continue;
        }
        if (errno == EINTR) continue;
        const int err = errno;
        if (err == ECONNRESET || err == ETIMEDOUT || err == ENOTCONN) _connected.store(false, std::memory_order_release);
        throw SocketError::FromErrno(err, kSource);
    }
}

void TcpSocket::Shutdown(SocketShutdown how) {
    CallScope scope(*this);
    const int h = how == SocketShutdown::Receive ? SHUT_RD : how == SocketShutdown::Send ? SHUT_WR : SHUT_RDWR;
    // Cleared for any direction and before the system call, so Connected() turns false even if
    // only one side is shut down or the call fails.
    _connected.store(false, std::memory_order_release);
    if (::shutdown(_fd, h) != 0) throw SocketError::FromErrno(errno, "TcpSocket.Shutdown");
}

}  // namespace engine
