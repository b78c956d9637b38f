/*
 * Keeps the two data roots behind one mutex and builds file names from them. The setters normalise
 * their argument before they take the lock, so no disk access happens while it is held, and the
 * getters return copies. FileUrlToPath() uses none of this state.
 */
#include "engine/platform/Paths.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/platform/Files.h"
#include "engine/platform/Hex.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::string package;
    std::string writable;
    bool packageIsUrl = false;
};

// Created on the first call, so it is ready even for callers that run during static
// initialisation.
State& S() {
    static State s;
    return s;
}

void TrimSlash(std::string& s) {
    auto endsWithScheme = [&] { return s.size() >= 3 && s.compare(s.size() - 3, 3, "://") == 0; };
    while (s.size() > 1 && s.back() == '/' && !endsWithScheme()) s.pop_back();
}

// Works on the text alone: with "/srv" as the current directory, "a/../b" gives "/srv/b", whether
// or not it exists and without resolving links. On an error the input comes back unchanged.
std::string Absolute(const std::string& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// ASCII case-insensitive prefix test; `prefix` is lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void Paths::SetPackageDir(std::string dirOrUrl) {
    bool isUrl = dirOrUrl.find("://") != std::string::npos;
    // A URL must skip this step, because normalising would collapse the "//" after its scheme.
    // Empty stays empty, which stands for unset.
    if (!isUrl && !dirOrUrl.empty()) dirOrUrl = Absolute(dirOrUrl);
    TrimSlash(dirOrUrl);
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.package = std::move(dirOrUrl);
    s.packageIsUrl = isUrl;
}

void Paths::SetWritableDir(std::string dir) {
    if (!dir.empty()) {
        dir = Absolute(dir);
        TrimSlash(dir);
        // A failure is only logged; the directory becomes the writable root all the same.
        if (!Files::DirectoryExists(dir) && !Files::CreateDirectories(dir))
            Log::Errorf("writable data directory unusable: {}", Files::LastError());
    }
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.writable = std::move(dir);
}

std::string Paths::packageDataPath() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.package;
}

std::string Paths::persistentDataPath() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.writable;
}

bool Paths::PackageDirIsUrl() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.packageIsUrl;
}

std::string Paths::PackageFile(std::string_view relative) { return Files::Combine(packageDataPath(), relative); }

std::string Paths::WritableFile(std::string_view relative) { return Files::Combine(persistentDataPath(), relative); }

std::optional<std::string> Paths::FileUrlToPath(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (!StartsWithNoCase(url, kScheme)) return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    constexpr std::string_view kLocalhost = "localhost";
    // Only the prefix is compared here; a longer host such as "localhost2" fails the next check,
    // as what remains does not start with '/'.
    if (StartsWithNoCase(rest, kLocalhost)) rest.remove_prefix(kLocalhost.size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\0') return std::nullopt;
        if (c == '%') {
            // Both digits must lie inside the text: in "/a%4" the '%' is at 2 and the size is 4,
            // so 2 + 2 >= 4 refuses it.
            if (i + 2 >= rest.size()) return std::nullopt;
            int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%20" gives 2 * 16 + 0 = 32, a space. The result is not examined again, so "%3F"
            // adds a literal '?' and does not end the path.
            char decoded = static_cast<char>(hi * 16 + lo);
            // A NUL would cut the path short in system calls that take C strings.
            if (decoded == '\0') return std::nullopt;
            out += decoded;
            i += 2;
        } else if (c == '?' || c == '#') {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

void Paths::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.package.clear();
    s.writable.clear();
    s.packageIsUrl = false;
}

}  // namespace engine
