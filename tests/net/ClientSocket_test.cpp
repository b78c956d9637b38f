// ClientSocket and ClientSocketBehaviour against real loopback servers. The game side runs on
// the virtual clock; waits on the socket threads are condition waits with real-time limits.
#include "net/ClientSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/IoActivity.h"
#include "engine/core/Time.h"
#include "net/ClientSocketBehaviour.h"
#include "net/NetFixture.h"
#include "bind/Bindings.h"
#include "script/lua/LuaRuntime.h"
#include "support/LogCapture.h"

namespace {

using engine::LogType;
using host::ClientSocket;
using host::ClientSocketBehaviour;

// The receiver table records every delivery in order; cb records how it was called.
constexpr const char* kScript = R"(
events = {}
function NewTarget()
  local t = {recv = {}, closes = 0}
  function t:onrecv(b) table.insert(self.recv, b); table.insert(events, "recv") end
  function t:onclose() self.closes = self.closes + 1; table.insert(events, "close") end
  return t
end
function Reset()
  t = NewTarget(); events = {}; cbCalls = 0; cbArgs = -1; cbGotTarget = false
  cb = function(...)
    cbCalls = cbCalls + 1; cbArgs = select('#', ...); cbGotTarget = (select(1, ...) == t)
    csAtCb = t.cs ~= nil
  end
end
Reset()
)";

// The virtual clock waits for connects in flight (waitForIo), so the 2-second connect limit
// is measured against a connect that really ran that long, however slowly a loaded machine
// starts the socket threads.
engine::EngineOptions PacedClock() {
    engine::EngineOptions o;
    o.waitForIo = true;
    return o;
}

class ClientSocketTest : public ::testing::Test {
protected:
    gh::test::LogCapture log;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(PacedClock());
    script::LuaRuntime rt;

    void SetUp() override {
        host::bind::Object(rt.State());
        host::bind::ClientSocket(rt.State());
        ASSERT_TRUE(rt.DoString(kScript)) << log.Dump();
    }
    void TearDown() override {
        engine.reset();  // destroys the connections and joins their threads
    }

    void Lua(const std::string& code) { ASSERT_TRUE(rt.DoString(code)) << log.Dump(); }
    script::ScriptValue Eval(const std::string& expr) { return rt.DoChunk("return " + expr, "=eval").value; }
    std::int64_t Int(const std::string& expr) { return Eval(expr).AsInt(-999); }

    // Starts an attempt from C++ with the script's table and callback.
    ClientSocketBehaviour* Start(const std::string& ip, int port) {
        Lua("Reset()");
        return ClientSocketBehaviour::Connect(ip, port, rt.GetGlobalTable("t"), rt.GetGlobalFunction("cb"));
    }

    // Connects and runs frames until cb(t) came; the connection object.
    ClientSocket* ConnectOk(nettest::TcpServer& server, const std::string& ip = "127.0.0.1") {
        ClientSocketBehaviour* b = Start(ip, server.Port());
        if (!b || !b->clientSocket()) {
            ADD_FAILURE() << "no connection object\n" << log.Dump();
            return nullptr;
        }
        ClientSocket* cs = b->clientSocket();
        EXPECT_TRUE(gh::test::WaitFor([&] { return cs->SocketConnected() || cs->IsClosed(); }));
        EXPECT_TRUE(engine->RunUntil([&] { return Int("cbCalls") == 1; }, 3)) << log.Dump();
        EXPECT_EQ(Int("cbArgs"), 1);
        return cs;
    }

    static bool WaitBuffered(ClientSocket* cs, std::size_t n) {
        return gh::test::WaitFor([&] { return cs->PendingBytes() >= n; });
    }
};

TEST_F(ClientSocketTest, TwoSendsInOneFrameReachTheServerAsOneSequenceInCallOrder) {
    nettest::TcpServer server;
    ClientSocket* cs = ConnectOk(server);
    ASSERT_TRUE(cs);
    ASSERT_TRUE(server.WaitClients(1));
    Lua("t.cs:Send('ab\\0'); t.cs:Send('cd')");
    ASSERT_TRUE(server.WaitReceived(0, 5));
    EXPECT_EQ(server.Received(0), std::string("ab\0cd", 5));
}

TEST_F(ClientSocketTest, EmptySendSendsNothing) {
    nettest::TcpServer server;
    ClientSocket* cs = ConnectOk(server);
    ASSERT_TRUE(cs);
    ASSERT_TRUE(server.WaitClients(1));
    Lua("t.cs:Send('')");
    engine->RunFrames(3);
    Lua("t.cs:Send('z')");
    ASSERT_TRUE(server.WaitReceived(0, 1));
    EXPECT_EQ(server.Received(0), "z");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(ClientSocketTest, ServerWritesReadBeforeAFrameArriveInOneOnrecvAndQuietFramesCallNothing) {
    nettest::TcpServer server;
    ClientSocket* cs = ConnectOk(server);
    ASSERT_TRUE(cs);
    ASSERT_TRUE(server.WaitClients(1));
    engine->RunFrames(5);
    EXPECT_EQ(Int("#events"), 0);

    std::string big(5000, 'x');
    server.Write(0, "one");
    server.Write(0, "two");
    server.Write(0, big);
    ASSERT_TRUE(WaitBuffered(cs, 6 + big.size()));
    engine->RunFrames(1);
    EXPECT_EQ(Int("#t.recv"), 1);
    EXPECT_EQ(Eval("t.recv[1]").AsString(), "onetwo" + big);

    engine->RunFrames(4);
    EXPECT_EQ(Int("#events"), 1);
}

TEST_F(ClientSocketTest, ServerCloseGivesExactlyOneOncloseAndNoOnrecvAfterIt) {
    nettest::TcpServer server;
    ClientSocket* cs = ConnectOk(server);
    ASSERT_TRUE(cs);
    ASSERT_TRUE(server.WaitClients(1));
    server.Write(0, "last");
    server.CloseClient(0);
    ASSERT_TRUE(gh::test::WaitFor([&] { return cs->IsClosed(); }));
    engine->RunFrames(5);
    EXPECT_EQ(Int("t.closes"), 1);
    EXPECT_FALSE(Eval("t.isConnected").Truthy());
    EXPECT_EQ(Eval("events[#events]").AsString(), "close");
    EXPECT_TRUE(log.Contains("C# Client Receive bytes==0", LogType::Log)) << log.Dump();
    EXPECT_EQ(engine::GameObject::Find("ClientSocket"), nullptr);
}

TEST_F(ClientSocketTest, ScriptCloseDeliversOncloseOnTheNextFrameOnly) {
    nettest::TcpServer server;
    ClientSocket* cs = ConnectOk(server);
    ASSERT_TRUE(cs);
    Lua("t.cs:Close(); closesDuringCall = t.closes");
    EXPECT_EQ(Int("closesDuringCall"), 0);
    // The close is logged by its text alone: no stack trace comes with it.
    int closeLines = 0;
    for (const auto& e : log.entries())
        if (e.message.rfind("C# Close Socket", 0) == 0) {
            ++closeLines;
            EXPECT_EQ(e.message, "C# Close Socket");
            EXPECT_EQ(e.type, LogType::Log);
            EXPECT_EQ(e.stackTrace, "");
        }
    EXPECT_EQ(closeLines, 1);
    engine->RunFrames(1);
    EXPECT_EQ(Int("t.closes"), 1);
    engine->RunFrames(3);
    EXPECT_EQ(Int("t.closes"), 1);
    ASSERT_TRUE(server.WaitClientGone(0));
}

TEST_F(ClientSocketTest, TableHoldsCsAndIsConnectedBeforeCb) {
    nettest::TcpServer server;
    Lua("Reset(); ClientSocket.Connect('127.0.0.1', " + std::to_string(server.Port()) + ", t, cb)");
    EXPECT_EQ(Int("cbCalls"), 0);
    EXPECT_TRUE(Eval("t.cs ~= nil").Truthy());
    EXPECT_TRUE(Eval("t.isConnected").AsBool());
    EXPECT_EQ(Eval("t.cs.hostName").AsString(), "127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_TRUE(server.WaitClients(1));
    ASSERT_TRUE(engine->RunUntil([&] { return Int("cbCalls") == 1; }, 3)) << log.Dump();
    EXPECT_TRUE(Eval("cbGotTarget").AsBool());
    EXPECT_TRUE(Eval("csAtCb").AsBool());
    EXPECT_TRUE(log.Contains("C# _Connect 连接成功!"));
}

TEST_F(ClientSocketTest, ConnectsOverIpv6Loopback) {
    nettest::TcpServer server("::1");
    ClientSocket* cs = ConnectOk(server, "::1");
    ASSERT_TRUE(cs);
    ASSERT_TRUE(server.WaitClients(1));
    server.Write(0, "v6");
    ASSERT_TRUE(WaitBuffered(cs, 2));
    engine->RunFrames(1);
    EXPECT_EQ(Eval("t.recv[1]").AsString(), "v6");
}

TEST_F(ClientSocketTest, GetIPv6ReturnsItsArgumentUnchanged) {
    for (const char* text : {"127.0.0.1", "::1", "fe80::1%eth0", "2001:db8::5", "game.example.com", ""}) {
        Lua(std::string("r = ClientSocket.GetIPv6('") + text + "')");
        EXPECT_EQ(Eval("r").AsString(), text);
    }
}

// A name is not resolved: the attempt waits 2 seconds of game time and reports failure.
TEST_F(ClientSocketTest, DnsNameFailsAfterAboutTwoSeconds) {
    double start = engine::Time::time;
    Lua("Reset(); ClientSocket.Connect('localhost', 80, t, cb)");
    ASSERT_TRUE(engine->RunUntil([&] { return Int("cbCalls") == 1; }, 5)) << log.Dump();
    double elapsed = engine::Time::time - start;
    EXPECT_NEAR(elapsed, 2.0, 0.05);
    EXPECT_EQ(Int("cbArgs"), 0);
    EXPECT_EQ(Int("t.closes"), 0);
    EXPECT_TRUE(log.Contains("C# connect ===> socket == null"));
    EXPECT_TRUE(log.Count(LogType::Exception) >= 1);
    EXPECT_EQ(engine::GameObject::Find("ClientSocket"), nullptr);
}

TEST_F(ClientSocketTest, RefusedConnectionFailsAtOnceAndLogsAnError) {
    int port = gh::test::UnusedPort();
    ClientSocketBehaviour* b = Start("127.0.0.1", port);
    ASSERT_TRUE(b && b->clientSocket());
    ClientSocket* cs = b->clientSocket();
    ASSERT_TRUE(gh::test::WaitFor([&] { return cs->IsClosed(); }));
    ASSERT_TRUE(engine->RunUntil([&] { return Int("cbCalls") == 1; }, 1)) << log.Dump();
    EXPECT_EQ(Int("cbArgs"), 0);
    EXPECT_EQ(Int("t.closes"), 0);
    engine->RunFrames(2);
    EXPECT_TRUE(log.Contains("ErrorCode=ConnectionRefused", LogType::Error)) << log.Dump();
    EXPECT_FALSE(log.Contains("C# _Connect 连接超时2秒!"));
}

// The attempt counts as I/O in flight from the moment it starts, before its thread reaches the
// connect: a paced virtual clock that ran on while the thread was being scheduled would spend the
// 2-second limit in a few frames and report a reachable server as unreachable.
TEST_F(ClientSocketTest, TheAttemptHoldsThePacedClockBeforeItsThreadRuns) {
    nettest::TcpServer server;
    ASSERT_EQ(engine::IoActivity::PendingCount(), 0);
    ClientSocketBehaviour* b = Start("127.0.0.1", server.Port());
    ASSERT_TRUE(b && b->clientSocket());
    EXPECT_GE(engine::IoActivity::PendingCount(), 1);
    ASSERT_TRUE(engine->RunUntil([&] { return Int("cbCalls") == 1; }, 3)) << log.Dump();
    EXPECT_TRUE(Eval("cbGotTarget").Truthy()) << log.Dump();
    EXPECT_EQ(engine::IoActivity::PendingCount(), 0);
}

// A listener whose accept queue is full drops the handshake, so the client's connect blocks
// past the limit; the close that follows interrupts it, which is only a warning.
TEST_F(ClientSocketTest, ServerAcceptingAfterTheLimitIsTooLate) {
    gh::test::FullListener full;
    ASSERT_TRUE(full.ok()) << "the listen queue never filled";

    ClientSocketBehaviour* b = Start("127.0.0.1", full.Port());
    ASSERT_TRUE(b && b->clientSocket());
    // Let the receive thread's connect begin (the socket's own count beside the attempt's), so
    // the limit interrupts a connect in flight rather than one not yet started.
    ASSERT_TRUE(gh::test::WaitFor([] { return engine::IoActivity::PendingCount() == 2; }));
    ASSERT_TRUE(engine->RunUntil([&] { return Int("cbCalls") == 1; }, 5)) << log.Dump();
    EXPECT_EQ(Int("cbArgs"), 0);
    EXPECT_TRUE(log.Contains("C# _Connect 连接超时2秒!", LogType::Warning)) << log.Dump();
    engine->RunFrames(2);  // frees the connection, which joins its threads
    engine::Log::DeliverPending();
    EXPECT_TRUE(log.Contains("ErrorCode=Interrupted", LogType::Warning)) << log.Dump();
    EXPECT_FALSE(log.Contains("ErrorCode=Interrupted", LogType::Error));
    EXPECT_TRUE(log.Contains("ReceiveThread End"));
}

TEST_F(ClientSocketTest, MissingOnrecvIsLoggedAndTheBytesAreDropped) {
    nettest::TcpServer server;
    ClientSocket* cs = ConnectOk(server);
    ASSERT_TRUE(cs);
    ASSERT_TRUE(server.WaitClients(1));
    Lua("t.onrecv = nil");
    server.Write(0, "lost");
    ASSERT_TRUE(WaitBuffered(cs, 4));
    engine->RunFrames(1);
    EXPECT_TRUE(log.Contains("onrecv", LogType::Error)) << log.Dump();
    EXPECT_EQ(cs->PendingBytes(), 0u);
}

TEST_F(ClientSocketTest, ThousandConnectCloseCyclesLeaveNoThreadOrDescriptor) {
    nettest::TcpServer server;
    auto cycle = [&] {
        ClientSocket* cs = ConnectOk(server);
        if (!cs) return false;
        Lua("t.cs:Close()");
        engine->RunFrames(2);
        return true;
    };
    ASSERT_TRUE(cycle());  // warms up whatever the first connection makes once
    ASSERT_TRUE(gh::test::WaitFor([&] { return server.OpenClients() == 0; }));
    const int threads = nettest::CountThreads();
    const int fds = nettest::CountOpenFds();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(cycle()) << "cycle " << i;
        if (i % 100 == 0) log.Clear();
    }
    // The server counts a connection when its accept loop gets to it, which may be after the
    // client has closed it: wait for the count too.
    EXPECT_TRUE(gh::test::WaitFor([&] { return server.ClientCount() == 1001u && server.OpenClients() == 0; }))
        << server.ClientCount() << " clients counted";
    EXPECT_EQ(nettest::CountThreads(), threads);
    EXPECT_EQ(nettest::CountOpenFds(), fds);
}

}  // namespace
