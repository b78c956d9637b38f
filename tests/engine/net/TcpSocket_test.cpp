/*
 * Runs a blocking TCP socket against real loopback peers: an echo thread, a silent listener and a
 * listener whose queue is full. The first tests follow data out and back and watch when the
 * connected state changes. The later ones block a call on a second thread, wait until the socket
 * or the I/O counter shows it in flight, and then close the socket to see how the call ends. That
 * wait must come before the close, or the call might not have started.
 */
#include "engine/net/TcpSocket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "NetTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/IoActivity.h"
#include "engine/net/ObjectDisposedError.h"
#include "engine/net/SocketError.h"

using namespace engine;

namespace {

// The span only borrows the characters of s. Passing a temporary such as "hello " works because
// the temporary lives until the end of the full call expression.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Accepts one client and echoes everything back until the client closes.
class EchoServer {
public:
    explicit EchoServer(const std::string& host = "127.0.0.1") : listener(host) {
        if (!listener.ok()) return;
        // The thread starts only after the listener is known to be good, so a failed bind leaves
        // no thread and the destructor has nothing to join.
        _thread = std::thread([this] {
            const int fd = listener.Accept();
            if (fd < 0) return;
            char buf[4096];
            for (;;) {
                const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
                // Zero means the client has ended its sending side and a negative value is an
                // error; both stop the echo. The shutdown after the loop then lets the client read
                // its own end of stream.
                if (n <= 0) break;
                received += static_cast<std::size_t>(n);
                if (!gh::test::SendAll(fd, std::string(buf, static_cast<std::size_t>(n)))) break;
            }
            ::shutdown(fd, SHUT_RDWR);
        });
    }
    ~EchoServer() {
        // The join lasts until the echo loop ends, which needs the client to close or shut down
        // first. Tests therefore declare the server before the socket, so the socket is destroyed
        // first.
        if (_thread.joinable()) _thread.join();
    }
    gh::test::TcpListener listener;
    // Atomic because the echo thread adds to it while the test thread may read it.
    std::atomic<std::size_t> received{0};

private:
    std::thread _thread;
};

// Collects count bytes over as many reads as TCP needs, since one Receive may return only part of
// a message. The result is shorter than count if the peer ends the stream early.
std::string ReceiveExactly(TcpSocket& s, std::size_t count) {
    std::string out;
    std::uint8_t buf[2048];
    while (out.size() < count) {
        // The request is capped at what is still missing, so later data stays in the socket. With
        // count 11 and 6 bytes already read, at most 5 are asked for.
        const std::size_t n = s.Receive(std::span<std::uint8_t>(buf, std::min(sizeof(buf), count - out.size())));
        if (n == 0) break;
        out.append(reinterpret_cast<const char*>(buf), n);
    }
    return out;
}

// Runs f on a thread and reports the SocketError it ends with (nullopt: it returned).
struct Blocked {
    std::thread thread;
    std::optional<int> code;
    std::string name;
    // Written by the thread, like code and name, so tests read these three only after Join. It
    // tells a normal return apart from an ending by SocketError.
    bool returned = false;
    explicit Blocked(std::function<void()> f)
        : thread([this, f = std::move(f)] {
              // Only SocketError is caught. Another exception leaving the thread function would
              // terminate the whole test program.
              try {
                  f();
                  returned = true;
              } catch (const SocketError& e) {
                  code = e.Code();
                  name = e.CodeName();
              }
          }) {}
    void Join() { thread.join(); }
};

TEST(TcpSocket, ConnectsSendsAndReceivesAnEcho) {
    EchoServer server;
    ASSERT_TRUE(server.listener.ok());
    TcpSocket s(AddressFamily::InterNetwork);
    s.SetNoDelay(true);
    s.SetExclusiveAddressUse(true);
    s.SetLinger(true, 1);
    s.SetKeepAlive(true);
    // The options are set and read back before there is a connection. The linger time comes back
    // through the pointer, while the return value tells whether lingering is on.
    int linger = 0;
    EXPECT_TRUE(s.NoDelay());
    EXPECT_TRUE(s.ExclusiveAddressUse());
    EXPECT_TRUE(s.LingerEnabled(&linger));
    EXPECT_EQ(linger, 1);
    EXPECT_TRUE(s.KeepAlive());

    EXPECT_FALSE(s.Connected());
    s.Connect(IpAddress::Parse("127.0.0.1"), server.listener.Port());
    EXPECT_TRUE(s.Connected());
    EXPECT_EQ(s.Send(Bytes("hello ")), 6u);
    EXPECT_EQ(s.Send(Bytes("world")), 5u);
    EXPECT_EQ(ReceiveExactly(s, 11), "hello world");
    // An empty span is accepted and reports 0 bytes sent rather than an error.
    EXPECT_EQ(s.Send({}), 0u);

    s.Shutdown(SocketShutdown::Send);  // the server sees the end and closes its side
    // Ending just the sending side already clears Connected, yet the receiving side still works:
    // the next Receive reads the server's end of stream as 0.
    EXPECT_FALSE(s.Connected());
    std::uint8_t b[8];
    EXPECT_EQ(s.Receive(b), 0u);
    s.Close();
}

TEST(TcpSocket, SendsAWholeLargeBufferThroughAFullSendBuffer) {
    EchoServer server;
    ASSERT_TRUE(server.listener.ok());
    TcpSocket s(AddressFamily::InterNetwork);
    s.Connect(IpAddress::Parse("127.0.0.1"), server.listener.Port());
    std::string big(4 << 20, 'x');
    // Marks every 4093rd byte so that lost or shifted blocks show up. Only the low byte of the
    // index is kept, so offsets 0, 4093 and 8186 hold 0x00, 0xFD and 0xFA.
    for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i);
    std::string echoed;
    // Reading must go on while Send runs. Without it the echo thread would block on its own full
    // send buffer, stop receiving, and Send could never finish 4 MiB.
    std::thread reader([&] { echoed = ReceiveExactly(s, big.size()); });
    EXPECT_EQ(s.Send(Bytes(big)), big.size());
    reader.join();
    // A plain comparison keeps a failure from printing two strings of 4 MiB.
    EXPECT_TRUE(echoed == big);
}

TEST(TcpSocket, PeerClosingMakesReceiveReturnZeroAndClearsConnected) {
    gh::test::TcpListener listener;
    ASSERT_TRUE(listener.ok());
    TcpSocket s(AddressFamily::InterNetwork);
    s.Connect(IpAddress::Parse("127.0.0.1"), listener.Port());
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    gh::test::SendAll(peer, "bye");
    ::shutdown(peer, SHUT_RDWR);
    EXPECT_EQ(ReceiveExactly(s, 3), "bye");
    // The peer has already shut down, but the socket has not read that yet. Connected follows what
    // the calls have seen, so it turns false only after the Receive that returns 0.
    EXPECT_TRUE(s.Connected());
    std::uint8_t b[8];
    EXPECT_EQ(s.Receive(b), 0u);
    EXPECT_FALSE(s.Connected());
}

TEST(TcpSocket, WorksOverIPv6Loopback) {
    EchoServer server("::1");
    // A machine without IPv6 loopback skips the test instead of failing it. The echo thread was
    // not started in that case.
    if (!server.listener.ok()) GTEST_SKIP() << "no IPv6 loopback here";
    TcpSocket s(AddressFamily::InterNetworkV6);
    s.Connect(IpAddress::Parse("::1"), server.listener.Port());
    s.Send(Bytes("six"));
    EXPECT_EQ(ReceiveExactly(s, 3), "six");
}

TEST(TcpSocket, ConnectErrorsCarryThePlatformCodes) {
    TcpSocket refused(AddressFamily::InterNetwork);
    try {
        refused.Connect(IpAddress::Parse("127.0.0.1"), gh::test::UnusedPort());
        FAIL() << "connected";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.Code(), 10061);
        EXPECT_STREQ(e.CodeName(), "ConnectionRefused");
        EXPECT_EQ(e.Source(), "TcpSocket.Connect");
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_FALSE(refused.Connected());

    TcpSocket v4(AddressFamily::InterNetwork);
    try {
        // An IPv6 address on an IPv4 socket must fail with the address family code 10047.
        v4.Connect(IpAddress::Parse("::1"), 80);
        FAIL() << "connected";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.Code(), 10047);
    }
    // 70000 is above the highest port, 65535. That is a wrong argument, so it is reported as
    // std::out_of_range and not as a SocketError.
    EXPECT_THROW(v4.Connect(IpAddress::Parse("127.0.0.1"), 70000), std::out_of_range);

    TcpSocket unconnected(AddressFamily::InterNetwork);
    std::uint8_t b[4];
    try {
        // Receiving before any connect must throw at once instead of blocking.
        unconnected.Receive(b);
        FAIL() << "received";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.Code(), 10057);
        EXPECT_STREQ(e.CodeName(), "NotConnected");
    }
}

TEST(TcpSocket, CloseFromAnotherThreadInterruptsABlockedReceive) {
    gh::test::TcpListener listener;
    ASSERT_TRUE(listener.ok());
    TcpSocket s(AddressFamily::InterNetwork);
    s.Connect(IpAddress::Parse("127.0.0.1"), listener.Port());
    ASSERT_GE(listener.Accept(), 0);  // accepted, never writes
    Blocked receiver([&] {
        std::uint8_t b[2048];
        s.Receive(b);
    });
    // The count of 1 shows that the receiver is inside its call. Closing earlier could make
    // Receive fail as disposed, an exception that Blocked does not catch.
    ASSERT_TRUE(gh::test::WaitFor([&] { return s.BusyCalls() == 1; }));
    s.Close();
    receiver.Join();
    EXPECT_FALSE(receiver.returned);
    // code is an optional, so a receiver that returned normally leaves it empty and fails this
    // check too.
    EXPECT_EQ(receiver.code, 10004);
    EXPECT_EQ(receiver.name, "Interrupted");
    EXPECT_EQ(s.BusyCalls(), 0);
    EXPECT_FALSE(s.Connected());
}

TEST(TcpSocket, CloseFromAnotherThreadInterruptsABlockedConnect) {
    // With the listen queue full, a new loopback connect stays pending, which gives the close
    // something to interrupt.
    gh::test::FullListener full;
    ASSERT_TRUE(full.ok()) << "the listen queue never filled";
    TcpSocket s(AddressFamily::InterNetwork);
    Blocked connector([&] { s.Connect(IpAddress::Parse("127.0.0.1"), full.Port()); });
    ASSERT_TRUE(gh::test::WaitFor([&] { return s.BusyCalls() == 1; }));
    s.Close();
    connector.Join();
    EXPECT_FALSE(connector.returned) << "the connect completed";
    EXPECT_EQ(connector.code, 10004);
}

// A connect in flight holds a paced frame (of a minute) until it ends, here by a close once
// the frame waits; with no connect in flight the frame does not wait.
TEST(TcpSocket, APacedFrameWaitsForAConnectInFlight) {
    gh::test::FullListener full;
    ASSERT_TRUE(full.ok()) << "the listen queue never filled";
    Engine engine(nettest::PacedClock());
    engine.Frame();
    TcpSocket s(AddressFamily::InterNetwork);
    Blocked connector([&] { s.Connect(IpAddress::Parse("127.0.0.1"), full.Port()); });
    ASSERT_TRUE(gh::test::WaitFor([&] { return IoActivity::PendingCount() == 1; }));
    std::atomic<bool> closedWhileWaiting{false};
    // The close needs its own thread because the test thread is held inside the frame. It runs
    // even if the frame was never seen waiting, so the connect is released either way.
    std::thread closer([&] {
        closedWhileWaiting = gh::test::WaitFor([] { return IoActivity::IsWaiting(); });
        s.Close();
    });
    // The predicate never holds, so the limit of 1 frame ends the loop. The bound of 30 is well
    // under the frame's minute and fails if the close did not cut the wait short.
    EXPECT_LT(nettest::FramesUntil(engine, [] { return false; }, 1), 30.0);
    closer.join();
    connector.Join();
    EXPECT_TRUE(closedWhileWaiting.load());
    EXPECT_EQ(connector.code, 10004);
    EXPECT_EQ(IoActivity::PendingCount(), 0);
}

TEST(TcpSocket, EveryOperationAfterCloseIsADisposedError) {
    TcpSocket s(AddressFamily::InterNetwork);
    s.Close();
    s.Close();  // idempotent
    EXPECT_TRUE(s.IsClosed());
    EXPECT_FALSE(s.Connected());
    std::uint8_t b[4] = {};
    // Each entry pairs a label for the failure message with a call. The arguments are ordinary
    // values, so the closed state is what must cause the error. Even the getter NoDelay throws,
    // while IsClosed, Connected and a second Close stay usable.
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"Connect", [&] { s.Connect(IpAddress::Parse("127.0.0.1"), 1); }},
        {"Send", [&] { s.Send(std::span<const std::uint8_t>(b, 4)); }},
        {"Receive", [&] { s.Receive(b); }},
        {"Shutdown", [&] { s.Shutdown(SocketShutdown::Both); }},
        {"SetNoDelay", [&] { s.SetNoDelay(true); }},
        {"SetLinger", [&] { s.SetLinger(true, 1); }},
        {"SetKeepAlive", [&] { s.SetKeepAlive(true); }},
        {"SetExclusiveAddressUse", [&] { s.SetExclusiveAddressUse(true); }},
        {"NoDelay", [&] { (void)s.NoDelay(); }},
    };
    for (const auto& [name, op] : ops) EXPECT_THROW(op(), ObjectDisposedError) << name;
}

}  // namespace
