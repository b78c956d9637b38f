#include "HttpServer.h"

#include <stdexcept>

#include "support/Loopback.h"

namespace gh::test {

HttpServer::HttpServer(std::string host, std::optional<TlsFiles> tls) : _host(std::move(host)), _tls(tls.has_value()) {
    if (tls) {
        auto s = std::make_unique<httplib::SSLServer>(tls->certFile.c_str(), tls->keyFile.c_str());
        if (!s->is_valid()) throw std::runtime_error("test HTTPS server: cannot use " + tls->certFile);
        _server = std::move(s);
    } else {
        _server = std::make_unique<httplib::Server>();
    }
    _server->set_keep_alive_max_count(1);
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start(int port) {
    if (port == 0) _port = _server->bind_to_any_port(_host);
    else _port = _server->bind_to_port(_host, port) ? port : -1;
    if (_port <= 0) throw std::runtime_error("test HTTP server could not bind " + _host);
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A stop() that lands before the listen loop runs is lost and the loop never ends, so the
    // server counts as started only once it runs.
    if (!WaitFor([this] { return _server->is_running(); })) throw std::runtime_error("test HTTP server did not start");
}

void HttpServer::Stop() {
    _server->stop();
    if (_thread.joinable()) _thread.join();
}

std::string HttpServer::Url(const std::string& path) const {
    const std::string host = _host.find(':') != std::string::npos ? "[" + _host + "]" : _host;
    return (_tls ? "https://" : "http://") + host + ":" + std::to_string(_port) + path;
}

}  // namespace gh::test
