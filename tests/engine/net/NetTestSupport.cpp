/*
 * Plays a fixed HTTP answer to one connection on a thread of its own, and drives engine frames for
 * tests that wait on I/O. After the answer the thread either ends its sending side or holds the
 * connection until it is released.
 */
#include "NetTestSupport.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>

#include "engine/core/IoActivity.h"

namespace nettest {

// The thread starts in the body, once all the members it uses exist.
ScriptedPeer::ScriptedPeer(std::string answer, Options options) : _answer(std::move(answer)) {
    _thread = std::thread([this, options] {
        const int fd = _listener.Accept();
        if (fd < 0) return;
        const std::string head = ReadRequestHead(fd);
        {
            // Stored before the answer goes out, so a client that has its answer can rely on
            // RequestHead being filled.
            std::lock_guard<std::mutex> lock(_mutex);
            _head = head;
        }
        if (options.answerOnceAFrameWaits)
            _sawWait = gh::test::WaitFor([] { return engine::IoActivity::IsWaiting(); });
        gh::test::SendAll(fd, _answer);
        if (options.closeAfterAnswer)
            ::shutdown(fd, SHUT_WR);
        else
            _release.Wait(20000);
    });
}

ScriptedPeer::~ScriptedPeer() {
    // Must come before the join, which could otherwise wait up to 20 s for a held connection.
    _release.Set();
    _thread.join();
}

std::string ScriptedPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_listener.Port()) + path;
}

std::string ScriptedPeer::RequestHead() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _head;
}

std::string ReadRequestHead(int fd, int timeoutMs) {
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        // The timeout applies to each byte, not to the whole head.
        if (::poll(&p, 1, timeoutMs) != 1) return {};
        if (::recv(fd, &c, 1, 0) != 1) return {};
        head += c;
    }
    return head;
}

engine::EngineOptions PacedClock() {
    engine::EngineOptions o;
    o.frameTime = 60;
    o.waitForIo = true;
    return o;
}

double FramesUntil(engine::Engine& engine, const std::function<bool()>& pred, int maxFrames) {
    const auto start = std::chrono::steady_clock::now();
    // Reaching maxFrames looks the same as success, so callers check the outcome themselves.
    for (int i = 0; i < maxFrames && !pred(); ++i) engine.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace nettest
