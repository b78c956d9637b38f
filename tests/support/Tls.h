#pragma once
// A self-signed certificate for the IP 127.0.0.1 (an EC P-256 key, valid for a day, marked as
// a CA so that it can be its own trust anchor), for loopback servers that speak TLS.
#include <string>

namespace gh::test {

struct TlsFiles {
    std::string certFile;  // PEM
    std::string keyFile;   // PEM, unencrypted
};

// Writes dir/cert.pem and dir/key.pem; false when OpenSSL fails.
bool MakeSelfSignedCert(const std::string& dir, TlsFiles& out);

}  // namespace gh::test
