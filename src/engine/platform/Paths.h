#pragma once
// Paths: the two data roots of the running game.
//
// The package data directory is read-only and is either a local directory or a URL
// ("file://..." or "http(s)://..."), the latter emulating a device where packaged files are
// only reachable through a web request: then PackageDirIsUrl() is true, packageDataPath()
// returns the URL as given and local file tests on it report nothing there. The writable
// data directory is always local. Set both at start-up; reads are safe from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    // A directory (made absolute), or a URL kept as given; a trailing '/' is dropped.
    static void SetPackageDir(std::string dirOrUrl);
    // A local directory (made absolute, created when missing).
    static void SetWritableDir(std::string dir);

    // The package data directory or URL, without a trailing '/'; "" until set.
    static std::string packageDataPath();
    // The writable data directory, without a trailing '/'; "" until set.
    static std::string persistentDataPath();
    static bool PackageDirIsUrl();

    // packageDataPath() / persistentDataPath() joined with a relative name.
    static std::string PackageFile(std::string_view relative);
    static std::string WritableFile(std::string_view relative);

    // The local path of a "file://" URL ("file:///a/b%20c" -> "/a/b c"), the one decoder of
    // such URLs. The scheme and an optional host "localhost" match in any case; the path must
    // be absolute; it ends before the first '?' or '#'; "%XX" escapes (either case) are
    // decoded. Nullopt for other schemes or hosts, a relative path, a bad escape or a NUL.
    static std::optional<std::string> FileUrlToPath(std::string_view url);

    // Forgets both roots (tests).
    static void Reset();
};

}  // namespace engine
