#include "engine/net/BundleFetcher.h"

#include "engine/asset/AssetBundle.h"
#include "engine/net/HttpClient.h"

namespace engine {

void BundleFetcher::Install() { AssetBundle::SetFetchHook(&BundleFetcher::Fetch); }

bool BundleFetcher::Fetch(const std::string& url, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    try {
        auto response = HttpClient::Get(url, kResponseTimeoutMs);
        if (const auto length = response->ContentLength(); length > 0) bytes.reserve(static_cast<std::size_t>(length));
        std::uint8_t buffer[16384];
        while (const std::size_t n = response->Read(buffer)) bytes.insert(bytes.end(), buffer, buffer + n);
        response->Close();
        return true;
    } catch (const WebError& e) {
        error = std::string(e.StatusName()) + ": " + e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    bytes.clear();
    return false;
}

}  // namespace engine
