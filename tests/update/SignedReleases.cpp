/*
 * Runs the gamepack command line in-process to build the fixtures the signed-update tests start
 * from. Make creates the keys, writes a source tree per version, builds the packages and publishes
 * 1.0.2; each step reads files the earlier ones wrote, so the order matters. RestorePristine hands
 * out fresh copies of the published directory, and the snapshot functions hold a directory's files
 * in memory to compare or put back.
 */
#include "SignedReleases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <fmt/format.h>

#include "Cli.h"
#include "UpdateTestSupport.h"
#include "engine/platform/Files.h"

namespace updtest {

namespace fs = std::filesystem;
using engine::Files;

namespace {

// A non-zero exit is recorded as a non-fatal test failure with the whole command line and its
// error output, so the caller carries on with the next step.
void Gamepack(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    if (gamepack::RunCli(args, out, err) == 0) return;
    std::string line = "gamepack";
    for (const std::string& a : args) line += " " + a;
    ADD_FAILURE() << line << ": " << err.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    Files::WriteAllTextAtomic(path.string(), text);
}

// The sources of one resource version.
std::string Sources(const std::string& root, const std::string& version, const std::string& baseUrl) {
    const fs::path src = fs::path(root) / ("src-" + version);
    // Clears what an earlier run left, so a stale bundle folder can't slip into the build.
    fs::remove_all(src);
    WriteText(src / "package.json", R"({"bootScene": "Boot"})");
    WriteText(src / "scenes/Boot.scene.json", R"({"name": "Boot", "objects": []})");
    WriteText(src / "files/update.json", ManifestJson("1.1.3", version, baseUrl));
    WriteText(src / "files/settings.json", fmt::format(R"({{"updateBaseUrl": "{}"}})", baseUrl));
    WriteText(src / "bundles/script.ab/Main.lua", "function main() print(\"scripts of " + version + "\") end\n");
    WriteText(src / "bundles/data.ab/version.txt", version == "1.0.1" ? "data 1.0.1" : "data " + version);
    WriteText(src / "bundles/same.ab/keep.txt", "in every version");
    // 1.0.3 gets this file too, with the same text, so it does not change between 1.0.2 and 1.0.3.
    if (version != "1.0.1") WriteText(src / "bundles/fresh.ab/new.txt", "new in 1.0.2");
    return src.string();
}

}  // namespace

SignedReleases SignedReleases::Make(const std::string& root, const std::string& baseUrl) {
    SignedReleases r;
    r.root = root;
    r.releaseKey = root + "/keys/release.key";
    r.otherKey = root + "/keys/other.key";
    r.pkg101 = root + "/pkg-1.0.1";
    r.pkg102 = root + "/pkg-1.0.2";
    r.pkg103 = root + "/pkg-1.0.3";
    r.pristine = root + "/pristine";
    Gamepack({"keygen", r.releaseKey});
    Gamepack({"keygen", r.otherKey});
    Gamepack({"build", Sources(root, "1.0.1", baseUrl), r.pkg101, "--res-ver", "1.0.1", "--update-key",
              r.releaseKey + ".pub"});
    Gamepack({"build", Sources(root, "1.0.2", baseUrl), r.pkg102, "--res-ver", "1.0.2"});
    Gamepack({"build", Sources(root, "1.0.3", baseUrl), r.pkg103, "--res-ver", "1.0.3"});
    Publish(r.pkg102, r.pristine, "android", r.releaseKey);
    Publish(r.pkg102, r.pristine, "pc", r.releaseKey);
    return r;
}

void SignedReleases::RestorePristine(const std::string& dir) const {
    // Removing first matters twice: files added to the copy disappear, and fs::copy without an
    // overwrite option would fail on a file that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(pristine, dir, fs::copy_options::recursive);
}

void SignedReleases::Publish(const std::string& package, const std::string& dir, const std::string& platform,
                             const std::string& key) {
    std::vector<std::string> args{"publish", package, dir, "--platform", platform};
    if (!key.empty()) {
        args.push_back("--sign-key");
        args.push_back(key);
    }
    Gamepack(args);
}

DirSnapshot SnapshotOf(const std::string& dir) {
    DirSnapshot s;
    // A missing directory gives an empty snapshot, where the iterator would throw.
    if (!fs::is_directory(dir)) return s;
    // Directories are not recorded, so an empty one goes unnoticed; a file that cannot be read
    // counts as having no bytes.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            s[fs::relative(entry.path(), dir).generic_string()] =
                Files::ReadAllBytes(entry.path().string()).value_or(std::vector<std::uint8_t>{});
    return s;
}

void RestoreSnapshot(const std::string& dir, const DirSnapshot& snapshot) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [rel, bytes] : snapshot) Files::WriteAllBytesAtomic(dir + "/" + rel, bytes);
}

// Walks a for paths gone or changed, then b for new ones; equal snapshots give an empty string.
// With x and y in a, and a different y plus z in b, the result is "x is gone; y changed; z is new;
// ".
std::string Differences(const DirSnapshot& a, const DirSnapshot& b) {
    std::string out;
    for (const auto& [rel, bytes] : a) {
        auto it = b.find(rel);
        if (it == b.end()) out += rel + " is gone; ";
        else if (it->second != bytes) out += rel + " changed; ";
    }
    for (const auto& [rel, bytes] : b)
        if (!a.contains(rel)) out += rel + " is new; ";
    return out;
}

}  // namespace updtest
