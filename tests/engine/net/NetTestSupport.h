#pragma once
// Loopback servers and waiting helpers for the network tests. Every server binds a loopback
// address on port 0 and is stopped by its destructor. Waits are on conditions with generous
// real-time limits; none sleeps for a fixed time.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/ManualResetEvent.h"

namespace nettest {

// An httplib server on 127.0.0.1 (or ::1) running on its own thread.
class HttpServer {
public:
    explicit HttpServer(const std::string& host = "127.0.0.1");
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    httplib::Server& server() { return _server; }
    // Binds and starts serving; routes must be set before.
    void Start();
    int Port() const { return _port; }
    std::string Url(const std::string& path) const;

private:
    std::string _host;
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

// A POSIX listening socket on a loopback address that accepts only when told to.
class RawListener {
public:
    explicit RawListener(const std::string& host = "127.0.0.1", int backlog = 16);
    ~RawListener();
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    bool ok() const { return _fd >= 0; }
    int Port() const { return _port; }
    // Blocks until a client connects (at most timeoutMs); the accepted descriptor or -1.
    int Accept(int timeoutMs = 10000);

private:
    int _fd = -1;
    int _port = 0;
    std::vector<int> _accepted;
};

// A raw HTTP peer for answers httplib will not give: it reads one request head, writes
// `answer`, then holds the connection open until released or destroyed.
class ScriptedPeer {
public:
    struct Options {
        bool closeAfterAnswer = false;       // end its side of the stream right after the answer
        bool answerOnceAFrameWaits = false;  // hold the answer until a frame waits for I/O (10 s at most)
    };
    explicit ScriptedPeer(std::string answer) : ScriptedPeer(std::move(answer), Options{}) {}
    ScriptedPeer(std::string answer, Options options);
    // Whether a frame was waiting for I/O when the answer went out (answerOnceAFrameWaits).
    bool SawAFrameWait() const { return _sawWait.load(); }
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::string Url(const std::string& path = "/f") const;
    std::string RequestHead();
    void Release() { _release.Set(); }

private:
    RawListener _listener;
    std::string _answer;
    std::mutex _mutex;
    std::string _head;
    engine::ManualResetEvent _release;
    std::atomic<bool> _sawWait{false};
    std::thread _thread;
};

// Reads one HTTP request head from fd (up to the blank line); "" on failure.
std::string ReadRequestHead(int fd, int timeoutMs = 10000);
// Writes all of text to fd.
bool WriteAll(int fd, const std::string& text);

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedPort();

// Spins (yielding) until pred() or the real-time limit; returns pred().
bool WaitFor(const std::function<bool()>& pred, double seconds = 10.0);
// Runs engine frames until pred() or the real-time limit; returns pred().
bool PumpUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds = 10.0);

// The virtual clock waiting for network I/O in flight, with frames of a minute: within real
// seconds a frame with I/O in flight can only end through the I/O's progress.
engine::EngineOptions PacedClock();
// Runs frames until pred() (checked before each) or maxFrames ran; the real seconds taken.
double FramesUntil(engine::Engine& engine, const std::function<bool()>& pred, int maxFrames);

}  // namespace nettest
