#pragma once
// The engine network tests' helpers beyond the shared loopback support (servers on port 0,
// stopped by their destructors; waits bounded in real time, none sleeping for a fixed time).
#include <string>

#include "support/HttpServer.h"
#include "support/Loopback.h"

namespace nettest {

// Reads one HTTP request head from fd (up to the blank line); "" on failure.
std::string ReadRequestHead(int fd, int timeoutMs = 10000);

}  // namespace nettest
