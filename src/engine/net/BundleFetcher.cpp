/*
 * Plugs an HTTP download into the bundle loader. Install registers the hook, and Fetch then pulls
 * a body piece by piece through a blocking HttpClient response. The size cap is checked against
 * the announced length and again for each piece read, since a server may announce nothing.
 */
#include "engine/net/BundleFetcher.h"

#include <fmt/format.h>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleArchive.h"
#include "engine/net/HttpClient.h"

namespace engine {

const std::uint64_t BundleFetcher::kMaxBundleBytes = BundleArchive::kMaxTotalBytes;

void BundleFetcher::Install() {
    // The lambda bridges the signatures: the hook passes three arguments, and Fetch's maxBytes
    // default is no part of its function type.
    AssetBundle::SetFetchHook([](const std::string& url, std::vector<std::uint8_t>& bytes, std::string& error) {
        return Fetch(url, bytes, error);
    });
}

bool BundleFetcher::Fetch(const std::string& url, std::vector<std::uint8_t>& bytes, std::string& error,
                          std::uint64_t maxBytes) {
    bytes.clear();
    try {
        auto response = HttpClient::Get(url, kResponseTimeoutMs);
        // The sign is tested first because -1 (no length sent) would turn into a huge unsigned
        // value and be refused.
        if (const auto length = response->ContentLength(); length >= 0 && static_cast<std::uint64_t>(length) > maxBytes) {
            error = fmt::format("the server announces {} bytes, more than a bundle may hold ({})", length, maxBytes);
            return false;
        }
        std::uint8_t buffer[16384];
        while (const std::size_t n = response->Read(buffer)) {
            // The subtraction cannot wrap, as bytes never grows past maxBytes. With a cap of 100
            // and 90 held, a piece of 16 exceeds the 10 left and fails.
            if (n > maxBytes - bytes.size()) {
                error = fmt::format("the body goes on past {} bytes, more than a bundle may hold", maxBytes);
                bytes.clear();
                bytes.shrink_to_fit();
                return false;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        response->Close();
        return true;
    } catch (const WebError& e) {
        // Web failures carry their status name in front. Both handlers fall through to the clear
        // below, which drops a partial body.
        error = std::string(e.StatusName()) + ": " + e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    bytes.clear();
    return false;
}

}  // namespace engine
