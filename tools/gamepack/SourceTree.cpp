/*
 * Turns a source directory into a SourceTree in memory, reading names and JSON settings but not
 * the contents of assets, and throws BuildError at the first problem, so a caller gets a checked
 * tree or none. Scan walks bundles/, files/ and scenes/ and then package.json; each bundle folder
 * goes through ScanBundle, which names and types its files with ClassifyAsset and its suffix
 * table. Paths are made relative to the root for messages. The lists are sorted before they are
 * returned, so the result does not follow the order the file system gives.
 */
#include "SourceTree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BuildError.h"
#include "engine/platform/Files.h"

namespace gamepack {
namespace fs = std::filesystem;
using engine::Files;

namespace {

// One row of the table ClassifyAsset walks from top to bottom, where the first match wins.
// Suffixes must be lower case, because they are compared with a lower-cased file name.
struct Suffix {
    const char* suffix;
    const char* type;
};
// Longest suffixes first: "x.prefab.json" is a template, not a text asset.
constexpr Suffix kSuffixes[] = {
    {".prefab.json", "template"},     {".scene.json", "scene"},       {".sprite.json", "sprite"},
    {".shader.json", "shader"},       {".material.json", "material"}, {".font.json", "font"},
    {".ttf", "font"}, {".otf", "font"},
    {".controller.json", "controller"}, {".curve.json", "curve"},     {".clip.json", "clip"},
    {".shadervariants.json", "shadervariants"}, {".rendertexture.json", "rendertexture"},
    {".png", "texture"}, {".jpg", "texture"}, {".jpeg", "texture"},
    {".wav", "audio"},   {".ogg", "audio"},   {".flac", "audio"},
    {".lua", "text"},    {".txt", "text"},    {".bytes", "text"},  {".json", "text"},
};

// The comparison is strict: a string that is nothing but the suffix does not match. So a file
// called ".lua" is no asset and a folder called ".ab" is no bundle, and a name left after cutting
// the suffix is never empty.
bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Uses forward slashes in the result, and falls back to the path as given when no relative form
// can be worked out, so messages still name the file.
std::string Relative(const std::string& root, const std::string& path) {
    std::error_code ec;
    std::string rel = fs::relative(path, root, ec).generic_string();
    return ec || rel.empty() ? path : rel;
}

nlohmann::json ReadJson(const std::string& path, const std::string& display) {
    auto text = Files::ReadAllText(path);
    if (!text) throw BuildError(fmt::format("{}: cannot read: {}", display, Files::LastError()));
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into a BuildError that names the file.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) throw BuildError(fmt::format("{}: not valid JSON", display));
    return j;
}

void CheckName(const std::string& relative, const std::string& display) {
    if (!Files::SafeRelativePath(relative))
        throw BuildError(fmt::format("{}: the name cannot be used in a package (absolute, '..', ':' or a backslash)", display));
}

// Builds one bundle from its folder. The bundle's name is the folder name including ".ab", and
// asset names come from file names alone, so subfolders do not tell assets apart.
SourceBundle ScanBundle(const std::string& root, const std::string& dir) {
    SourceBundle b;
    b.name = Files::GetFileName(dir);
    b.dir = dir;
    std::string display = Relative(root, dir);
    // The lambda takes unsigned char because std::isupper is undefined for negative values, which
    // bytes above 127 can be as plain char.
    if (std::any_of(b.name.begin(), b.name.end(), [](unsigned char c) { return std::isupper(c); }))
        throw BuildError(fmt::format("{}: bundle names are lower case", display));
    CheckName(b.name, display);
    for (const std::string& file : Files::ListFiles(dir, "*", true)) {
        std::string shown = Relative(root, file);
        std::string fileName = Files::GetFileName(file);
        CheckName(Relative(dir, file), shown);
        // Only the bundle.json directly in the bundle folder holds settings. One in a subfolder
        // falls through to ClassifyAsset and becomes a text asset named "bundle".
        if (Relative(dir, file) == "bundle.json") {
            nlohmann::json j = ReadJson(file, shown);
            if (!j.is_object()) throw BuildError(shown + ": expected an object {\"dependencies\": [...]}");
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "dependencies") throw BuildError(fmt::format("{}: unknown member '{}'", shown, it.key()));
            // The member is optional; without it the bundle simply has no declared dependencies.
            // Names are kept in file order and are not matched against the bundles found.
            if (auto deps = j.find("dependencies"); deps != j.end()) {
                if (!deps->is_array()) throw BuildError(shown + ": 'dependencies' must be an array of bundle names");
                for (const auto& d : *deps) {
                    if (!d.is_string()) throw BuildError(shown + ": 'dependencies' must be an array of bundle names");
                    b.declaredDependencies.push_back(d.get<std::string>());
                }
            }
            continue;
        }
        SourceAsset a;
        if (!ClassifyAsset(fileName, a.type, a.name))
            throw BuildError(fmt::format("{}: unknown kind of asset (by its extension)", shown));
        a.path = file;
        a.display = shown;
        b.assets.push_back(std::move(a));
    }
    // Sorting comes before the duplicate search so that the same pair of files is always reported
    // the same way round.
    std::sort(b.assets.begin(), b.assets.end(), [](const SourceAsset& x, const SourceAsset& y) { return x.display < y.display; });
    // A name may repeat across types but not within one: a/Icon.png and b/Icon.jpg are both
    // texture "Icon" and clash, while Icon.png and Icon.sprite.json can live together.
    for (std::size_t i = 0; i < b.assets.size(); ++i)
        for (std::size_t k = i + 1; k < b.assets.size(); ++k)
            if (b.assets[i].name == b.assets[k].name && b.assets[i].type == b.assets[k].type)
                throw BuildError(fmt::format("{}: a {} asset named '{}' already comes from {}", b.assets[k].display,
                                             b.assets[k].type, b.assets[k].name, b.assets[i].display));
    return b;
}

}  // namespace

bool ClassifyAsset(const std::string& fileName, std::string& type, std::string& name) {
    std::string lower = fileName;
    // Only the copy is lower-cased, byte for byte, so its length stays equal to the original's.
    // "Panel.PREFAB.json" matches ".prefab.json", and the name cut from the original keeps its
    // capital: "Panel".
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Suffix& s : kSuffixes) {
        std::string_view suffix = s.suffix;
        if (!EndsWith(lower, suffix)) continue;
        type = s.type;
        // Text assets drop only their last extension ("a.b.txt" -> "a.b"), typed JSON its two.
        name = fileName.substr(0, fileName.size() - suffix.size());
        return true;
    }
    // On this path type and name are left as the caller passed them.
    return false;
}

// Expects the full name with ".ab" and returns null when there is none. The pointer leads into the
// bundles vector, so it must not be used after that vector changes or the tree is gone.
const SourceBundle* SourceTree::FindBundle(const std::string& name) const {
    for (const SourceBundle& b : bundles)
        if (b.name == name) return &b;
    return nullptr;
}

// The root must exist, but bundles/, files/, scenes/ and package.json are each optional and leave
// their defaults when absent.
SourceTree SourceTree::Scan(const std::string& root) {
    if (!Files::DirectoryExists(root)) throw BuildError(fmt::format("{}: no such source directory", root));
    SourceTree t;
    t.root = root;
    const std::string bundles = Files::Combine(root, "bundles");
    if (Files::DirectoryExists(bundles)) {
        // The loop body throws at once, so a single loose file here is enough to stop the scan.
        for (const std::string& f : Files::ListFiles(bundles, "*", false))
            throw BuildError(fmt::format("{}: files in bundles/ belong in a bundle folder (bundles/<name>.ab/)", Relative(root, f)));
        for (const std::string& dir : Files::ListDirectories(bundles)) {
            if (!EndsWith(Files::GetFileName(dir), ".ab"))
                throw BuildError(fmt::format("{}: a bundle folder's name ends in \".ab\"", Relative(root, dir)));
            t.bundles.push_back(ScanBundle(root, dir));
        }
    }
    const std::string files = Files::Combine(root, "files");
    if (Files::DirectoryExists(files))
        for (const std::string& f : Files::ListFiles(files, "*", true)) {
            // The stored path is relative to files/, so files/update.json becomes "update.json",
            // while the message below shows it from the root.
            SourceFile sf{Relative(files, f), f};
            CheckName(sf.relative, Relative(root, f));
            t.files.push_back(std::move(sf));
        }
    const std::string scenes = Files::Combine(root, "scenes");
    if (Files::DirectoryExists(scenes))
        for (const std::string& f : Files::ListFiles(scenes, "*", false)) {
            std::string fileName = Files::GetFileName(f);
            if (!EndsWith(fileName, ".scene.json"))
                throw BuildError(fmt::format("{}: scenes/ holds only <Name>.scene.json files", Relative(root, f)));
            // 11 is the length of ".scene.json": "Boot.scene.json" has 15 characters, which leaves
            // "Boot". The test above is case-sensitive, unlike the one for bundle assets.
            t.scenes.push_back({fileName.substr(0, fileName.size() - 11), f, Relative(root, f)});
        }
    const std::string package = Files::Combine(root, "package.json");
    // This has to come after the scenes are collected, because bootScene is looked up in t.scenes.
    if (Files::Exists(package)) {
        t.hasPackageJson = true;
        nlohmann::json j = ReadJson(package, "package.json");
        if (!j.is_object()) throw BuildError("package.json: expected an object {\"bootScene\": \"Name\"}");
        if (auto it = j.find("layers"); it != j.end()) {
            std::string error;
            auto layers = engine::Layers::Parse(*it, error);
            if (!layers) throw BuildError("package.json: \"layers\": " + error);
            t.layers = *layers;
        }
        if (auto it = j.find("bootScene"); it != j.end()) {
            if (!it->is_string()) throw BuildError("package.json: 'bootScene' must be a string");
            t.bootScene = it->get<std::string>();
            bool found = std::any_of(t.scenes.begin(), t.scenes.end(), [&](const SourceScene& s) { return s.name == t.bootScene; });
            if (!found)
                throw BuildError(fmt::format("package.json: the boot scene '{}' has no file scenes/{}.scene.json",
                                             t.bootScene, t.bootScene));
        }
    }
    std::sort(t.bundles.begin(), t.bundles.end(), [](const SourceBundle& a, const SourceBundle& b) { return a.name < b.name; });
    std::sort(t.files.begin(), t.files.end(), [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
    std::sort(t.scenes.begin(), t.scenes.end(), [](const SourceScene& a, const SourceScene& b) { return a.name < b.name; });
    return t;
}

}  // namespace gamepack
