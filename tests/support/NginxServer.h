#pragma once
// NginxServer: Debian's nginx serving a directory on 127.0.0.1, the update server a user would
// deploy, for tests and benchmarks. The configuration lives in a temporary prefix; nginx runs
// in the foreground as a child process on a free port, and the destructor stops it and waits.
// With TLS files it speaks HTTPS instead of HTTP. Its access log holds one line per request,
// "URI BODY-BYTES-SENT", so a caller can count what went out.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "support/Tls.h"

namespace gh::test {

class NginxServer {
public:
    using Tls = TlsFiles;
    // root: the directory served at "/". Start() must succeed before use.
    explicit NginxServer(std::string root, std::optional<Tls> tls = std::nullopt);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    static bool Available();
    // Starts nginx and waits (bounded) until it accepts connections; false with the reason.
    bool Start(std::string& error);
    int Port() const { return _port; }
    std::string Url(const std::string& path = "") const;

    // Body bytes sent for URIs containing `part`, counted from byte `from` of the access log.
    long long BytesSent(const std::string& part, std::size_t from = 0) const;
    // The access log's size now: a `from` for BytesSent that leaves out what came before.
    std::size_t AccessLogSize() const;

private:
    std::string _root;
    std::optional<Tls> _tls;
    TempDir _prefix;
    pid_t _pid = -1;
    int _port = 0;
};

}  // namespace gh::test
