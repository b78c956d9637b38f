#pragma once
// Publisher: `gamepack publish PACKAGE DIR --platform android|ios|pc [--sign-key FILE]`. Lays
// out an update server directory from a built package:
//   DIR/update.json                                  the package's manifest, unchanged
//   DIR/<resVer>/<platform>/filelist.bytes           the package's file list, unchanged
//   DIR/<resVer>/<platform>/AssetBundle/<name>       every bundle the list names
// With a signing key (an Ed25519 private key from gamepack keygen) it also writes the signed
// form devices with an update key require (UpdateSigning):
//   DIR/update.json.sig, DIR/<resVer>/<platform>/filelist.sha256 and filelist.bytes.sig
// and checks the signatures with the key's public half before anything is written. Without
// one, signature files an earlier publish left there are removed (they would describe other
// bytes).
// Before anything is written the package is checked: the manifest parses and its resVer is
// one plain path segment; the file list is whole; every name is a safe relative path; and
// every bundle exists with the size and MD5 the list gives, so a server never offers a file
// that its clients would reject forever. Every file is written to a temporary name and
// renamed, and update.json is written last: a client never sees a version whose files are
// not all in place. Publishing a version again replaces its files; other versions stay.
//
// Threading: touches only the two directories; no shared state.
#include <string>

#include "Progress.h"

namespace gamepack {

struct PublishSummary {
    std::string resVer;
    std::string versionDir;  // DIR/<resVer>/<platform>
    std::size_t fileCount = 0;
    long long byteCount = 0;
    bool isSigned = false;
};

class Publisher {
public:
    // Throws BuildError naming the file and the problem. `progress` hears of each bundle
    // copied; `signKeyFile` ("" for none) is the private key that signs the release.
    static PublishSummary Publish(const std::string& package, const std::string& dir, const std::string& platform,
                                  const ProgressFn& progress = {}, const std::string& signKeyFile = "");
};

}  // namespace gamepack
