#pragma once
// The gamepack command line (CLI11), as a function so tests drive exactly what the tool runs:
//   gamepack build SRC OUT [--res-ver V] [--app-ver V] [--update-key PUBLIC.pem]
//   gamepack inspect FILE [--as bundle|filelist|localdata]
//   gamepack publish PACKAGE DIR --platform android|ios|pc [--sign-key PRIVATE]
//   gamepack keygen OUT                              (OUT: private key, OUT.pub: public key)
//   gamepack serve DIR [--port N] [--mount /PATH]   (blocks until SIGINT or SIGTERM)
// Errors go to `err` naming the file and the problem; the result is the exit code (0 on
// success, 1 on a failed build or a damaged file, 2 on a usage error). Build and publish show
// their progress (bundles done of total, bytes): a live line on stderr when `liveProgress`
// (stderr is a terminal), else plain lines on `out`.
#include <iosfwd>
#include <string>
#include <vector>

namespace gamepack {

struct CliOptions {
    bool liveProgress = false;
};

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliOptions& options = {});

}  // namespace gamepack
