#pragma once
// BundleFetcher: lets AssetBundle::LoadFromFile open bundles by http(s) URL (the package
// directory in its URL form). The fetch is synchronous, as bundle opens are: a GET through
// the HTTP client with a 5000 ms response time-out, the body read whole. Any failure (no
// answer, an HTTP error status, a broken body) is reported to the bundle loader, which logs
// it and opens nothing. file:// paths are read by the loader itself.
//
// Threading: Install on the main thread at start-up; fetches block the thread that opens.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class BundleFetcher {
public:
    static constexpr int kResponseTimeoutMs = 5000;

    // Installs Fetch as the bundle loader's fetch hook.
    static void Install();
    // Reads the whole body of url into bytes; false with the reason in error.
    static bool Fetch(const std::string& url, std::vector<std::uint8_t>& bytes, std::string& error);
};

}  // namespace engine
