/*
 * Builds a whole package in a temporary directory and swaps it into place at the end. Build first
 * checks the options and the output path, then scans the source tree, compiles and checks bundles
 * and scenes, and only then writes the bundles, filelist.bytes, the files/ tree, scenes and
 * package.json. When a step throws, scope objects remove the temporary directory and restore the
 * layer table, and until the final move an existing package stays untouched. The order matters,
 * because later checks use what the compiler recorded in earlier ones.
 */
#include "PackageBuilder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BuildError.h"
#include "BundleCompiler.h"
#include "SourceTree.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "engine/template/SceneLoader.h"
#include "update/Ed25519Key.h"
#include "update/FileVerInfo.h"
#include "update/UpdateVerifier.h"

namespace gamepack {
namespace fs = std::filesystem;
using engine::Files;

namespace {

constexpr const char* kBundleDir = "AssetBundle";

// A fresh directory beside `out`, removed again unless Release() is called.
class TempDirBeside {
public:
    // The directory is made next to `out` so that the final rename stays on one filesystem. For
    // /w/pkg the pattern is /w/.pkg.gamepack-XXXXXX, and mkdtemp replaces the X's in the buffer,
    // which is why it is a writable, null-terminated copy.
    explicit TempDirBeside(const fs::path& out) {
        fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
        std::error_code ec;
        fs::create_directories(parent, ec);  // the package's parent may not exist yet
        std::string pattern = (parent / ("." + out.filename().string() + ".gamepack-XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            throw BuildError(fmt::format("{}: cannot make a temporary directory beside it: {}", out.string(),
                                         std::strerror(errno)));
        _path = buf.data();
    }
    ~TempDirBeside() {
        if (!_path.empty()) {
            std::error_code ec;
            fs::remove_all(_path, ec);
        }
    }
    const std::string& Path() const { return _path; }
    // To be called once the directory has been renamed away; until then the destructor still
    // cleans up.
    void Release() { _path.clear(); }

private:
    std::string _path;
};

// `display` is what the user sees in an error, as `path` points into the temporary directory.
void Write(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& display) {
    if (!Files::WriteAllBytesAtomic(path, bytes))
        throw BuildError(fmt::format("{}: cannot write: {}", display, Files::LastError()));
}

void WriteText(const std::string& path, std::string_view text, const std::string& display) {
    if (!Files::WriteAllTextAtomic(path, text))
        throw BuildError(fmt::format("{}: cannot write: {}", display, Files::LastError()));
}

void CopyFile(const std::string& from, const std::string& to, const std::string& display) {
    auto bytes = Files::ReadAllBytes(from);
    if (!bytes) throw BuildError(fmt::format("{}: cannot read: {}", display, Files::LastError()));
    Write(to, *bytes, display);
}

// update.json with resVer/appVer replaced; the members keep their order.
std::string UpdateJson(const std::optional<std::string>& source, const BuildOptions& o) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (source) {
        j = nlohmann::ordered_json::parse(*source, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw BuildError("files/update.json: not a JSON object");
        for (const auto& [key, value] : j.items())
            if (!value.is_string()) throw BuildError(fmt::format("files/update.json: '{}' must be a string", key));
    }
    // An existing member is overwritten where it stands and a new one goes to the end. Source
    // {"appVer": "1.0.0", "url": "x"} with resVer 1.0.2 comes out in the order appVer, url,
    // resVer.
    if (o.resVer) j["resVer"] = *o.resVer;
    if (o.appVer) j["appVer"] = *o.appVer;
    return j.dump(2) + "\n";
}

constexpr const char* kUpdateKeyFile = "update-public.pem";
constexpr const char* kSettingsFile = "settings.json";

// The update key's PEM as the package carries it; a private key is refused.
std::string ReadUpdateKey(const std::string& path) {
    auto text = Files::ReadAllText(path);
    if (!text) throw BuildError(fmt::format("--update-key {}: cannot read: {}", path, Files::LastError()));
    std::string error;
    auto key = host::Ed25519Key::FromPem(*text, false, error);
    if (!key) throw BuildError(fmt::format("--update-key {}: not an Ed25519 public key: {}", path, error));
    // The PEM is made afresh from the parsed key, so other text in the file doesn't get into the
    // package.
    return key->PublicPem();
}

// settings.json (the sources' members, in their order) naming the package's update key.
std::string SettingsWithUpdateKey(const std::optional<std::string>& source) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (source) {
        j = nlohmann::ordered_json::parse(*source, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw BuildError("files/settings.json: not a JSON object");
    }
    // Overrides a value the sources may give for this setting, so it names the file that Build
    // writes.
    j[std::string(host::UpdateVerifier::PublicKeySetting)] = kUpdateKeyFile;
    return j.dump(2) + "\n";
}

void CheckNoPrivateKey(std::span<const std::uint8_t> bytes, const std::string& display) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.find("PRIVATE KEY-----") != std::string_view::npos)
        throw BuildError(fmt::format("{}: holds a private key, which no package may carry (give the package the "
                                     "public key with --update-key)",
                                     display));
}

void CheckVersion(const std::optional<std::string>& v, const char* flag) {
    if (!v) return;
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = v->find('.', start);
        // 1.0.2 gives the parts 1, 0 and 2. 1..2 fails on the empty middle part and 1.0. on the
        // empty last one, while 1.0 passes the loop and is refused below with two parts. Nine
        // digits at most keep a part at 999,999,999 or less, within 32 bits.
        std::string part = v->substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            throw BuildError(fmt::format("{} {}: a version is three numbers joined by '.' (such as 1.0.2)", flag, *v));
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts != 3) throw BuildError(fmt::format("{} {}: a version is three numbers joined by '.' (such as 1.0.2)", flag, *v));
}

// OUT may be replaced when it is missing, empty or a package from an earlier build.
void CheckReplaceable(const fs::path& out) {
    std::error_code ec;
    if (!fs::exists(out, ec)) return;
    if (!fs::is_directory(out, ec)) throw BuildError(fmt::format("{}: exists and is not a directory", out.string()));
    bool empty = fs::is_empty(out, ec);
    // A file list or a bundle folder is enough to count as an earlier package. Any other non-empty
    // directory is refused, so a wrong OUT doesn't cost someone their files.
    bool package = fs::exists(out / "filelist.bytes", ec) || fs::is_directory(out / kBundleDir, ec);
    if (!empty && !package)
        throw BuildError(fmt::format("{}: exists and does not look like a package; not replacing it", out.string()));
}

void MoveIntoPlace(const std::string& built, const fs::path& out) {
    std::error_code ec;
    if (!fs::exists(out, ec)) {
        fs::rename(built, out, ec);
        if (ec) throw BuildError(fmt::format("{}: cannot move the package into place: {}", out.string(), ec.message()));
        return;
    }
    // A rename can't replace a directory that has contents, so the old package is first moved to a
    // name such as pkg.old-4312. OUT is absent between the two renames.
    fs::path old = out;
    old += fmt::format(".old-{}", ::getpid());
    fs::rename(out, old, ec);
    if (ec) throw BuildError(fmt::format("{}: cannot move the old package aside: {}", out.string(), ec.message()));
    fs::rename(built, out, ec);
    if (ec) {
        std::error_code ignored;
        // Puts the old package back; the error reported is the one from the move that failed.
        fs::rename(old, out, ignored);
        throw BuildError(fmt::format("{}: cannot move the package into place: {}", out.string(), ec.message()));
    }
    fs::remove_all(old, ec);
}

// The package's layer table for the length of a build: templates are checked against it.
class LayerTableScope {
public:
    explicit LayerTableScope(const engine::Layers::Table& table) : _saved(engine::Layers::Current()) {
        engine::Layers::SetTable(table);
    }
    ~LayerTableScope() { engine::Layers::SetTable(_saved); }
    LayerTableScope(const LayerTableScope&) = delete;
    LayerTableScope& operator=(const LayerTableScope&) = delete;

private:
    engine::Layers::Table _saved;
};

// What gamehost needs to start the package: its description and the boot scene it names
// (SourceTree checks that the scene exists)...
void CheckBootScene(const SourceTree& tree) {
    if (!tree.hasPackageJson)
        throw BuildError("package.json: missing; gamehost starts the scene it names ({\"bootScene\": \"Boot\"})");
    if (tree.bootScene.empty())
        throw BuildError("package.json: no \"bootScene\"; gamehost starts the scene it names");
}

// ... and the main script wherever a scene starts the scripts.
void CheckMainScript(const SourceTree& tree, const BundleCompiler& compiler) {
    // ScenesCarrying knows only scenes already checked, so this must come after CompileAll and the
    // CheckScene loop, or a scene with Main would be missed.
    std::vector<std::string> starters = compiler.ScenesCarrying("Main");
    if (starters.empty()) return;
    const SourceBundle* scripts = tree.FindBundle("script.ab");
    if (!scripts)
        throw BuildError(fmt::format("{}: carries Main, which starts the scripts from script.ab, but there is no "
                                     "bundles/script.ab/",
                                     starters.front()));
    const bool hasMain = std::any_of(scripts->assets.begin(), scripts->assets.end(),
                                     [](const SourceAsset& a) { return a.type == "text" && a.name == "Main"; });
    if (!hasMain)
        throw BuildError(fmt::format("bundles/script.ab: no main script Main.lua, which Main in {} starts",
                                     starters.front()));
}

// mkdtemp makes a private directory; the package gets the mode any new directory would.
void ApplyUmask(const std::string& dir) {
    // umask can be read only by setting it, so it is set to 0 and put straight back. With mask 022
    // the mode becomes 0777 & ~022 = 0755, where mkdtemp had given 0700.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(dir.c_str(), 0777 & ~mask) != 0)
        throw BuildError(fmt::format("{}: cannot set its mode: {}", dir, std::strerror(errno)));
}

}  // namespace

BuildSummary PackageBuilder::Build(const std::string& src, const std::string& out, const BuildOptions& options,
                                   const ProgressFn& progress) {
    CheckVersion(options.resVer, "--res-ver");
    CheckVersion(options.appVer, "--app-ver");
    const std::optional<std::string> updateKey =
        options.updateKey ? std::optional<std::string>(ReadUpdateKey(*options.updateKey)) : std::nullopt;
    fs::path outPath = fs::absolute(fs::path(out)).lexically_normal();
    // A trailing slash leaves an empty last part: /w/pkg/ has no filename, and its parent is
    // /w/pkg. The temporary and the .old names are built from the last part, so it must be there.
    if (outPath.filename().empty()) outPath = outPath.parent_path();
    CheckReplaceable(outPath);

    SourceTree tree = SourceTree::Scan(src);
    CheckBootScene(tree);
    // Templates are checked by building their prototypes, which live in an Engine.
    std::unique_ptr<engine::Engine> ownEngine;
    // An Engine that is already running is used as it is; otherwise one lives until Build returns.
    // It is declared before `layers`, so the table is restored while it still exists.
    if (!engine::Engine::Current()) ownEngine = std::make_unique<engine::Engine>();

    LayerTableScope layers(tree.layers);
    BundleCompiler compiler(tree);
    std::vector<CompiledBundle> bundles = compiler.CompileAll(progress);
    for (const SourceScene& s : tree.scenes) compiler.CheckScene(s);
    CheckMainScript(tree, compiler);
    compiler.VerifyLoads(bundles);

    engine::AssetBundleManifest manifest;
    for (const CompiledBundle& b : bundles) manifest.AddBundle(b.name, b.dependencies);
    std::string error;
    std::vector<std::uint8_t> manifestBytes = engine::BundleWriter::ForManifest(manifest).ToBytes(error);
    if (manifestBytes.empty()) throw BuildError(fmt::format("{}: cannot write the manifest bundle: {}", kBundleDir, error));

    // Made only after the checks have passed, so a rejected source tree leaves no temporary
    // directory.
    TempDirBeside temp(outPath);
    const std::string dir = temp.Path();
    BuildSummary summary;

    // Bundles and their file list, in byte order of the file names.
    std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>> bundleFiles;
    // The list holds pointers to bytes owned by `manifestBytes` and `bundles`, so neither may
    // change until the files are written.
    bundleFiles.emplace_back(engine::AssetBundleManifest::kBundleName, &manifestBytes);
    for (const CompiledBundle& b : bundles) {
        bundleFiles.emplace_back(b.name, &b.bytes);
        summary.bundles.push_back(b.name);
        summary.assetCount += b.assetCount;
    }
    std::sort(bundleFiles.begin(), bundleFiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    host::FileVerInfo::Map fileList;
    for (const auto& [name, bytes] : bundleFiles) {
        // The list stores sizes as int32, so 2,147,483,647 bytes is the limit; one more would turn
        // negative in the cast below.
        if (bytes->size() > static_cast<std::size_t>(INT32_MAX))
            throw BuildError(fmt::format("{}/{}: larger than a file list can describe (2 GiB)", kBundleDir, name));
        Write(Files::Combine(dir, std::string(kBundleDir) + "/" + name), *bytes, std::string(kBundleDir) + "/" + name);
        fileList.Add({name, engine::Md5::Hex(*bytes), static_cast<std::int32_t>(bytes->size())});
    }
    Write(Files::Combine(dir, "filelist.bytes"), host::FileVerInfo::Serialize(fileList), "filelist.bytes");

    // files/ to the package root; update.json with the versions of this build.
    bool sawUpdateJson = false, sawSettings = false;
    for (const SourceFile& f : tree.files) {
        std::string target = Files::Combine(dir, f.relative);
        auto bytes = Files::ReadAllBytes(f.path);
        if (!bytes) throw BuildError(fmt::format("files/{}: cannot read: {}", f.relative, Files::LastError()));
        // Comes before the branches below, so it covers every file under files/, including those
        // that are rewritten.
        CheckNoPrivateKey(*bytes, "files/" + f.relative);
        // Without an update key, settings.json and update-public.pem match neither of these
        // branches and are copied unchanged.
        if (updateKey && f.relative == kSettingsFile) {
            sawSettings = true;
            WriteText(target, SettingsWithUpdateKey(std::string(bytes->begin(), bytes->end())), "settings.json");
        } else if (updateKey && f.relative == kUpdateKeyFile) {
            throw BuildError(fmt::format("files/{}: the build writes this itself with --update-key", f.relative));
        } else if (f.relative == "update.json") {
            sawUpdateJson = true;
            // Goes through UpdateJson even when no version is given, so it is always validated and
            // written again with two-space indents.
            WriteText(target, UpdateJson(std::string(bytes->begin(), bytes->end()), options), "update.json");
        } else if (f.relative == "filelist.bytes" || f.relative == "package.json" ||
                   f.relative.rfind(std::string(kBundleDir) + "/", 0) == 0 ||
                   f.relative.rfind(std::string(engine::SceneLoader::kSceneFolder) + "/", 0) == 0) {
            // These names belong to the build's own output, which would clash with a copy from
            // files/. The rfind tests look for a prefix that includes the slash: AssetBundle/x is
            // refused, AssetBundle.txt is copied.
            throw BuildError(fmt::format("files/{}: the build writes this itself", f.relative));
        } else {
            Write(target, *bytes, "files/" + f.relative);
        }
        ++summary.fileCount;
    }
    if (updateKey) {
        WriteText(Files::Combine(dir, kUpdateKeyFile), *updateKey, kUpdateKeyFile);
        if (!sawSettings) WriteText(Files::Combine(dir, kSettingsFile), SettingsWithUpdateKey(std::nullopt), kSettingsFile);
    }
    if (!sawUpdateJson && (options.resVer || options.appVer))
        WriteText(Files::Combine(dir, "update.json"), UpdateJson(std::nullopt, options), "update.json");

    for (const SourceScene& s : tree.scenes) {
        CopyFile(s.path, Files::Combine(dir, std::string(engine::SceneLoader::kSceneFolder) + "/" + Files::GetFileName(s.path)),
                 s.display);
        ++summary.sceneCount;
    }
    if (tree.hasPackageJson) CopyFile(Files::Combine(src, "package.json"), Files::Combine(dir, "package.json"), "package.json");

    // The mode is set before the move, so the package appears at OUT with its final permissions.
    ApplyUmask(dir);
    MoveIntoPlace(dir, outPath);
    // Only a completed move gives up the cleanup; if MoveIntoPlace throws, the temporary directory
    // is removed.
    temp.Release();
    return summary;
}

}  // namespace gamepack
