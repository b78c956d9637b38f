#pragma once
// KeyGen: `gamepack keygen OUT`. Makes an Ed25519 key pair for signing releases:
//   OUT       the private key (PEM, PKCS #8), created with mode 0600 and never any wider:
//             it signs releases (gamepack publish --sign-key OUT) and stays off every package
//   OUT.pub   the public key (PEM), which the package carries (gamepack build --update-key)
// Neither file is ever replaced: an existing one fails the command, so a key that signed
// releases already is not lost. Each file appears whole or not at all (written under a
// temporary name, synced, then linked into place).
//
// Threading: touches only the two files.
#include <string>

namespace gamepack {

struct KeyPairFiles {
    std::string privateKey;
    std::string publicKey;
};

class KeyGen {
public:
    // Throws BuildError naming the file and the problem.
    static KeyPairFiles Write(const std::string& out);
    // Creates `path` with `text` and `mode` (0600 for a private key); throws BuildError when
    // the file exists or cannot be written whole.
    static void CreateFile(const std::string& path, const std::string& text, unsigned mode);
};

}  // namespace gamepack
