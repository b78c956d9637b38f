#pragma once
// NginxServer: Debian's nginx serving a directory on 127.0.0.1, for the update tests. The
// test writes the configuration (a prefix under a temporary directory), the server runs in
// the foreground as a child process on a free port, and the destructor stops it and waits.
// With a certificate and key it speaks HTTPS instead of HTTP.
#include <sys/types.h>

#include <optional>
#include <string>

#include "support/TempDir.h"

namespace updtest {

class NginxServer {
public:
    struct Tls {
        std::string certFile;
        std::string keyFile;
    };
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

private:
    std::string _root;
    std::optional<Tls> _tls;
    gh::test::TempDir _prefix;
    pid_t _pid = -1;
    int _port = 0;
};

// A self-signed certificate for 127.0.0.1 made with the openssl command line; false when
// openssl is missing or fails.
bool MakeSelfSignedCert(const std::string& dir, NginxServer::Tls& out);

}  // namespace updtest
