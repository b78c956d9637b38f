// Game server connection figures, on a real-clock engine against loopback servers run here:
//   count stream_rate V limit 184320 (at least)
//                    bytes per second one connection delivers from a server that writes without
//                    pause; the receive thread reads at most 2048 bytes per 10 ms, which allows
//                    204800 B/s; the goal is at least 0.9 of that.
//   ms write_to_onrecv V limit L
//                    median time from a server write to its "onrecv"; the goal is at most one
//                    frame plus the 10 ms read pause.
//   count lost_messages V limit 0, count reordered_messages V limit 0
//                    100 connections exchanging numbered messages with an echo server for 10 s;
//                    the goal is nothing lost and nothing out of order.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "net/ClientSocketBehaviour.h"
#include "bind/Bindings.h"
#include "script/lua/LuaRuntime.h"
#include "bench/support/Goals.h"
#include "support/Loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

int NowLua(lua_State* L) {
    lua_pushnumber(L, Now());
    return 1;
}

// A loopback listener; Serve runs `handle` for each accepted client on its own thread.
class Server {
public:
    Server() : _listener("127.0.0.1", 256) {}
    ~Server() {
        _stop = true;
        _listener.Shutdown();
        if (_accept.joinable()) _accept.join();
        for (auto& t : _clients) t.join();
    }
    int Port() const { return _listener.Port(); }
    bool Stopping() const { return _stop; }

    template <class F>
    void Serve(F handle) {
        _accept = std::thread([this, handle] {
            while (!_stop) {
                int c = ::accept4(_listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) return;
                int one = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard lock(_mutex);
                _clients.emplace_back([this, handle, c] {
                    handle(c, *this);
                    ::close(c);
                });
            }
        });
    }
    void Stop() { _stop = true; }

private:
    gh::test::TcpListener _listener;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::thread _accept;
    std::vector<std::thread> _clients;
};

using gh::test::SendAll;

// Waits (up to 1 s) until fd is readable or writable; false when the server stops meanwhile.
bool WaitFd(int fd, short events, const Server& s) {
    pollfd p{fd, events, 0};
    while (!s.Stopping()) {
        int r = ::poll(&p, 1, 100);
        if (r > 0) return true;
        if (r < 0) return false;
    }
    return false;
}

struct Bench {
    std::unique_ptr<engine::Engine> engine;
    script::LuaRuntime rt;

    Bench() {
        engine::Log::SetMainThread();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        engine::EngineOptions o;
        o.virtualClock = false;
        engine = std::make_unique<engine::Engine>(o);
        host::bind::Object(rt.State());
        host::bind::ClientSocket(rt.State());
        lua_register(rt.State(), "now", &NowLua);
    }
    ~Bench() { engine.reset(); }

    void Lua(const std::string& code) {
        if (!rt.DoString(code)) std::fprintf(stderr, "bench/net: script failed\n");
    }
    double Number(const std::string& expr) { return rt.DoChunk("return " + expr, "=n").value.AsNumber(); }

    // Connects table `name` to the port and waits for cb.
    bool Connect(const std::string& name, int port) {
        Lua(name + ".ok = false");
        host::ClientSocketBehaviour::Connect("127.0.0.1", port, rt.GetGlobalTable(name),
                                             rt.DoChunk("return function(t) if t then t.ok = true end end", "=cb").value.AsFunction());
        return engine->RunUntil([&] { return rt.DoChunk("return " + name + ".ok", "=ok").value.AsBool(); }, 5);
    }
};

double StreamRate() {
    Bench b;
    Server server;
    server.Serve([](int fd, Server& s) {
        std::vector<char> chunk(64 * 1024, 'x');
        while (!s.Stopping() && WaitFd(fd, POLLOUT, s))
            if (!SendAll(fd, chunk.data(), chunk.size())) return;
    });
    b.Lua("s = {n = 0}; function s:onrecv(bytes) self.n = self.n + #bytes end; function s:onclose() end");
    if (!b.Connect("s", server.Port())) {
        std::printf("stream_rate: no connection\n");
        return -1;
    }
    b.engine->RunFor(0.5);  // let the stream settle
    double n0 = b.Number("s.n"), t0 = Now();
    b.engine->RunFor(3.0);
    double rate = (b.Number("s.n") - n0) / (Now() - t0);
    const double allowed = 2048 / 0.010;
    std::printf("stream_rate %.0f B/s (one 2048-byte read per 10 ms allows %.0f B/s)\n", rate, allowed);
    b.Lua("s.cs:Close()");
    server.Stop();
    b.engine->RunFrames(2);
    return std::round(rate);
}

double WriteToOnrecv() {
    Bench b;
    Server server;
    std::mutex m;
    std::vector<double> writes;
    server.Serve([&](int fd, Server& s) {
        for (int i = 0; i < 200 && !s.Stopping(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(23 + (i * 7) % 19));
            char byte = 'a';
            {
                std::lock_guard lock(m);
                writes.push_back(Now());
            }
            if (!SendAll(fd, &byte, 1)) return;
        }
        while (!s.Stopping()) WaitFd(fd, POLLIN, s);
    });
    b.Lua("l = {at = {}}; function l:onrecv(bytes) for i = 1, #bytes do table.insert(self.at, now()) end end;"
          "function l:onclose() end");
    if (!b.Connect("l", server.Port())) {
        std::printf("write_to_onrecv: no connection\n");
        return -1;
    }
    b.engine->RunUntil([&] { return b.Number("#l.at") >= 200; }, 20);
    std::vector<double> lat;
    {
        std::lock_guard lock(m);
        int got = static_cast<int>(b.Number("#l.at"));
        for (int i = 0; i < got && i < static_cast<int>(writes.size()); ++i)
            lat.push_back(b.Number("l.at[" + std::to_string(i + 1) + "]") - writes[static_cast<std::size_t>(i)]);
    }
    std::sort(lat.begin(), lat.end());
    double median = lat.empty() ? 1e9 : lat[lat.size() / 2];
    const double limit = b.engine->Options().frameTime + 0.010;
    std::printf("write_to_onrecv median %.2f ms over %zu writes (one frame plus 10 ms: %.2f ms)\n", median * 1000,
                lat.size(), limit * 1000);
    b.Lua("l.cs:Close()");
    server.Stop();
    b.engine->RunFrames(2);
    return lat.empty() ? -1 : median * 1000;
}

// One frame plus the receive thread's 10 ms read pause, in milliseconds.
double OnrecvLimitMs() {
    engine::EngineOptions o;
    return (o.frameTime + 0.010) * 1000;
}

struct Exchange {
    double lost = -1, reordered = -1;
};

Exchange ManyConnections() {
    constexpr int kConnections = 100;
    constexpr double kSeconds = 10.0;
    Bench b;
    Server server;
    server.Serve([](int fd, Server& s) {
        char buf[4096];
        while (!s.Stopping() && WaitFd(fd, POLLIN, s)) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0 || !SendAll(fd, buf, static_cast<std::size_t>(n))) return;
        }
    });
    // Each message: a 4-byte sequence number and 12 bytes of payload; the receiver parses the
    // stream itself, as a game protocol would.
    b.Lua(R"(
conns = {}
function NewConn(i)
  local c = {sent = 0, got = 0, bad = 0, buf = ""}
  function c:onrecv(bytes)
    self.buf = self.buf .. bytes
    while #self.buf >= 16 do
      local seq = string.unpack("<I4", self.buf)
      if seq ~= self.got + 1 then self.bad = self.bad + 1 end
      self.got = seq
      self.buf = self.buf:sub(17)
    end
  end
  function c:onclose() self.closed = true end
  conns[i] = c
  return c
end
function Tick()
  for _, c in ipairs(conns) do
    for k = 1, 2 do
      c.sent = c.sent + 1
      c.cs:Send(string.pack("<I4", c.sent) .. "payload.....")
    end
  end
end
function Totals()
  local sent, got, bad, closed = 0, 0, 0, 0
  for _, c in ipairs(conns) do
    sent = sent + c.sent; got = got + c.got; bad = bad + c.bad
    if c.closed then closed = closed + 1 end
  end
  return sent, got, bad, closed
end
)");
    for (int i = 1; i <= kConnections; ++i) {
        b.Lua("c" + std::to_string(i) + " = NewConn(" + std::to_string(i) + ")");
        if (!b.Connect("c" + std::to_string(i), server.Port())) {
            std::printf("many_connections: connection %d failed\n", i);
            return {};
        }
    }
    double end = Now() + kSeconds;
    while (Now() < end) {
        b.Lua("Tick()");
        b.engine->RunFrames(1);
    }
    b.engine->RunUntil([&] { return b.Number("select(2, Totals())") >= b.Number("Totals()"); }, 10);
    double sent = b.Number("Totals()");
    double got = b.Number("select(2, Totals())");
    double bad = b.Number("select(3, Totals())");
    double closed = b.Number("select(4, Totals())");
    std::printf("many_connections %d for %.0f s: %.0f messages sent, %.0f echoed back, %.0f out of order, %.0f "
                "closed early\n",
                kConnections, kSeconds, sent, got, bad, closed);
    b.Lua("for _, c in ipairs(conns) do c.cs:Close() end");
    server.Stop();
    b.engine->RunFrames(2);
    return {sent - got, bad};
}

const Exchange& TheExchange() {
    static const Exchange e = ManyConnections();
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    using gh::bench::Figure;
    Figure("count", "stream_rate", 0.9 * 2048 / 0.010, StreamRate, gh::bench::Bound::AtLeast);
    Figure("ms", "write_to_onrecv", OnrecvLimitMs(), WriteToOnrecv);
    Figure("count", "lost_messages", 0, [] { return TheExchange().lost; });
    Figure("count", "reordered_messages", 0, [] { return TheExchange().reordered; });
    return gh::bench::Main(argc, argv);
}
