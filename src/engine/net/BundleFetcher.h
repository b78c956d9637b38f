#pragma once
// BundleFetcher: lets AssetBundle::LoadFromFile open bundles by http(s) URL (the package
// directory in its URL form). The fetch is synchronous, as bundle opens are: a GET through
// the HTTP client with a 5000 ms response time-out, the body read whole. Any failure (no
// answer, an HTTP error status, a broken body) is reported to the bundle loader, which logs
// it and opens nothing. file:// paths are read by the loader itself.
//
// A fetched bundle is capped like a bundle file: a body beyond the cap (announced by
// Content-Length or streamed past it) fails the fetch, and memory follows the bytes that
// actually arrive, never the length a server claims.
//
// Threading: Install on the main thread at start-up; fetches block the thread that opens.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class BundleFetcher {
public:
    static constexpr int kResponseTimeoutMs = 5000;
    // The largest bundle file the loader opens from disk.
    static const std::uint64_t kMaxBundleBytes;

    // Installs Fetch as the bundle loader's fetch hook.
    static void Install();
    // Reads the whole body of url into bytes, at most maxBytes of it; false with the reason
    // in error (bytes then empty).
    static bool Fetch(const std::string& url, std::vector<std::uint8_t>& bytes, std::string& error,
                      std::uint64_t maxBytes = kMaxBundleBytes);
};

}  // namespace engine
