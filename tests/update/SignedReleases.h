#pragma once
// Releases for the signed-update tests, made the way a game team makes them: gamepack keygen,
// gamepack build --update-key, gamepack publish --sign-key. Three resource versions of a small
// package whose main script prints "scripts of <version>" (so a test sees which set runs):
//   1.0.1  ships in the package, which carries the release key's public half
//   1.0.2  changes data.ab and script.ab and adds fresh.ab
//   1.0.3  changes data.ab again
// The pristine server directory holds 1.0.2 published for "pc" and "android", signed with the
// release key. A second key ("other") signs what an attacker would sign.
// Also: a directory's files as a map, to show a writable directory did not change.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace updtest {

struct SignedReleases {
    std::string root;
    std::string releaseKey, otherKey;  // private key files; the public halves are "<file>.pub"
    std::string pkg101, pkg102, pkg103;
    std::string pristine;              // a server directory for the base URL's path ("/app")

    // Builds everything under root with every update base URL set to baseUrl. Fails the
    // current test (and returns what it made) when a gamepack step fails.
    static SignedReleases Make(const std::string& root, const std::string& baseUrl);
    // Replaces dir with a copy of the pristine server directory.
    void RestorePristine(const std::string& dir) const;
    // gamepack publish PACKAGE DIR --platform PLATFORM [--sign-key KEY].
    static void Publish(const std::string& package, const std::string& dir, const std::string& platform,
                        const std::string& key = "");
};

using DirSnapshot = std::map<std::string, std::vector<std::uint8_t>>;
// Every regular file under dir by its relative path, with its bytes.
DirSnapshot SnapshotOf(const std::string& dir);
// Makes dir hold exactly the snapshot's files.
void RestoreSnapshot(const std::string& dir, const DirSnapshot& snapshot);
// The relative paths where two snapshots differ, for a failure message.
std::string Differences(const DirSnapshot& a, const DirSnapshot& b);

}  // namespace updtest
