#pragma once
// Publisher: `gamepack publish PACKAGE DIR --platform android|ios|pc`. Lays out an update
// server directory from a built package:
//   DIR/update.json                                  the package's manifest, unchanged
//   DIR/<resVer>/<platform>/filelist.bytes           the package's file list, unchanged
//   DIR/<resVer>/<platform>/AssetBundle/<name>       every bundle the list names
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
};

class Publisher {
public:
    // Throws BuildError naming the file and the problem. `progress` hears of each bundle copied.
    static PublishSummary Publish(const std::string& package, const std::string& dir, const std::string& platform,
                                  const ProgressFn& progress = {});
};

}  // namespace gamepack
