#pragma once
// HttpServer: a cpp-httplib server on a loopback address (127.0.0.1 or ::1), on its own
// thread, for tests and benchmarks. Set the routes on server() before Start(). Each
// connection carries one request: an idle keep-alive connection of a client would otherwise
// hold a server worker, and so the stop, for the keep-alive time-out. With TLS files it speaks
// HTTPS. The destructor stops the server and joins its thread.
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/Tls.h"

namespace gh::test {

class HttpServer {
public:
    explicit HttpServer(std::string host = "127.0.0.1", std::optional<TlsFiles> tls = std::nullopt);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    httplib::Server& server() { return *_server; }
    // Binds `port` (0: one the kernel picks) and returns once the server runs; throws
    // std::runtime_error when it cannot bind or does not start. Once only.
    void Start(int port = 0);
    // Stops serving and joins the thread; nothing is served after it.
    void Stop();
    int Port() const { return _port; }
    // "http://127.0.0.1:PORT" + path ("https" with TLS, the host in brackets for IPv6).
    std::string Url(const std::string& path = "") const;

private:
    std::string _host;
    bool _tls;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

}  // namespace gh::test
