#pragma once
// DevServer: `gamepack serve DIR --port N`. Serves the files of a directory over HTTP on
// 127.0.0.1 for development: GET and HEAD, byte ranges ("Range: bytes=N-", "N-M", "-N"),
// bodies streamed from the file (a large bundle is never held in memory). A request path
// that is not a safe relative path below DIR ("..", backslashes, NUL, empty segments) gets
// 400; a missing file or a directory gets 404. Only regular files are served; no listings.
//
// Ownership: the server owns its listening socket and its thread; Stop (or destruction) ends
// both. Threading: Start/Stop from one thread; requests are served on httplib's workers.
#include <memory>
#include <string>

namespace gamepack {

class DevServer {
public:
    // mount: the URL path under which DIR appears ("/" or "/app").
    DevServer(std::string dir, std::string mount = "/");
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and serves on a thread; false when the
    // port cannot be bound.
    bool Start(int port);
    // Serves on the calling thread until Stop is called from elsewhere (or a signal handler
    // thread); false when the port cannot be bound.
    bool Run(int port);
    void Stop();
    int Port() const { return _port; }

private:
    struct Impl;
    bool _Bind(int port);
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};

}  // namespace gamepack
