#pragma once
// The engine network tests' helpers beyond the shared loopback support (servers on port 0,
// stopped by their destructors; waits bounded in real time, none sleeping for a fixed time).
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/ManualResetEvent.h"
#include "support/HttpServer.h"
#include "support/Loopback.h"

namespace nettest {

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
    gh::test::TcpListener _listener;
    std::string _answer;
    std::mutex _mutex;
    std::string _head;
    engine::ManualResetEvent _release;
    std::atomic<bool> _sawWait{false};
    std::thread _thread;
};

// Reads one HTTP request head from fd (up to the blank line); "" on failure.
std::string ReadRequestHead(int fd, int timeoutMs = 10000);

// The virtual clock waiting for network I/O in flight, with frames of a minute: within real
// seconds a frame with I/O in flight can only end through the I/O's progress.
engine::EngineOptions PacedClock();
// Runs frames until pred() (checked before each) or maxFrames ran; the real seconds taken.
double FramesUntil(engine::Engine& engine, const std::function<bool()>& pred, int maxFrames);

}  // namespace nettest
