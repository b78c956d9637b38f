/*
 * Runs nginx as a child process from a generated configuration and reads its access log to measure
 * traffic. Start() writes the configuration into the temporary prefix, forks, and polls until the
 * port accepts or the child exits, retrying on a new port. _pid is positive only while there is a
 * child to stop and reap, and the destructor relies on that. BytesSent() depends on the two-field
 * log format set in the configuration.
 */
#include "NginxServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "engine/platform/Files.h"
#include "support/Loopback.h"

namespace gh::test {

namespace {
const char* kNginx = "/usr/sbin/nginx";
}  // namespace

NginxServer::NginxServer(std::string root, std::optional<Tls> tls)
    : _root(std::move(root)), _tls(std::move(tls)), _prefix("nginx") {}

NginxServer::~NginxServer() {
    // The guard matters: kill() with -1 would signal every process this user may signal.
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
}

bool NginxServer::Available() { return ::access(kNginx, X_OK) == 0; }

bool NginxServer::Start(std::string& error) {
    if (!Available()) {
        error = "nginx is not installed";
        return false;
    }
    // nginx creates its log files but not the directories above them, so these must exist before
    // it starts.
    _prefix.MakeDir("logs");
    _prefix.MakeDir("tmp");
    // UnusedPort() releases the port before nginx binds it, so another process can get there
    // first; each attempt picks a new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        _port = UnusedPort();
        std::string listen = _tls ? fmt::format("listen 127.0.0.1:{} ssl;\n    ssl_certificate {};\n    ssl_certificate_key {};",
                                                _port, _tls->certFile, _tls->keyFile)
                                  : fmt::format("listen 127.0.0.1:{};", _port);
        // With the daemon and the master process both off, the forked child is itself the server,
        // so signals and waitpid() on _pid reach it directly. {0} is the prefix, {1} the listen
        // lines and {2} the served root; doubled braces are fmt's escape for literal ones.
        std::string conf = fmt::format(R"(daemon off;
master_process off;
worker_processes 1;
pid {0}/nginx.pid;
error_log {0}/logs/error.log warn;
events {{ worker_connections 64; }}
http {{
  log_format bytes '$uri $body_bytes_sent';
  access_log {0}/logs/access.log bytes;
  client_body_temp_path {0}/tmp/body;
  proxy_temp_path {0}/tmp/proxy;
  fastcgi_temp_path {0}/tmp/fastcgi;
  uwsgi_temp_path {0}/tmp/uwsgi;
  scgi_temp_path {0}/tmp/scgi;
  sendfile on;
  default_type application/octet-stream;
  server {{
    {1}
    root {2};
  }}
}}
)",
                                       _prefix.path(), listen, _root);
        const std::string confPath = _prefix.Write("nginx.conf", conf);
        _pid = ::fork();
        // If exec fails, _exit() leaves without running the exit handlers or flushing the buffers
        // copied from the test process. The parent then sees an early exit.
        if (_pid == 0) {
            ::execl(kNginx, kNginx, "-p", _prefix.path().c_str(), "-c", confPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Checked before Accepts(), because a foreign process that took the port would accept
            // connections too. A child reaped here sets _pid to -1, so it is not signalled later.
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                break;  // exited: most likely the port was taken meanwhile; try another
            }
            if (Accepts(_port)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Still positive only when the deadline passed with the child running.
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }
    error = "nginx did not start: " + engine::Files::ReadAllText(_prefix.Path("logs/error.log")).value_or("(no log)");
    return false;
}

std::string NginxServer::Url(const std::string& path) const {
    return fmt::format("{}://127.0.0.1:{}{}", _tls ? "https" : "http", _port, path);
}

long long NginxServer::BytesSent(const std::string& part, std::size_t from) const {
    const std::string text = engine::Files::ReadAllText(_prefix.Path("logs/access.log")).value_or("");
    // Clamped because substr() throws when the start lies past the end.
    std::istringstream in(text.substr(std::min(from, text.size())));
    std::string uri;
    long long bytes = 0, total = 0;
    // Lines "/a.ab 120" and "/a.ab 30" give 150 for the part "a.ab".
    while (in >> uri >> bytes)
        if (uri.find(part) != std::string::npos) total += bytes;
    return total;
}

std::size_t NginxServer::AccessLogSize() const {
    // A negative length becomes 0, so a later BytesSent() counts from the start of the log.
    return static_cast<std::size_t>(std::max(0LL, engine::Files::FileLength(_prefix.Path("logs/access.log"))));
}

}  // namespace gh::test
