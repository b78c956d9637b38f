/*
 * Reads one file whole and prints its contents as text through one of three printers. Inspect
 * takes the kind it is given, or works it out from the first bytes and the file name, and passes
 * the bytes to the matching printer. A false result means damage that is already described on
 * `out`, while an unreadable file or an unknown kind is thrown as BuildError.
 */
#include "Inspector.h"

#include <ostream>
#include <string_view>

#include <fmt/format.h>

#include "BuildError.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/platform/BinaryReader.h"
#include "engine/platform/Files.h"
#include "engine/platform/FormatError.h"
#include "update/FileVerInfo.h"

namespace gamepack {

using engine::Files;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Text from the file as printable text: control characters (which could drive the terminal)
// are shown as \xNN escapes.
std::string Printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        // `c` is unsigned so that bytes from 0x80 up, which UTF-8 text uses, pass unchanged; as
        // negative values they would be taken for control characters. The backslash is escaped
        // too, as \x5c, so a literal "\x09" in the file can't be mistaken for an escaped tab.
        if (c < 0x20 || c == 0x7f || c == '\\') out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

bool IsZip(const Bytes& b) {
    // A zip starts with PK and the bytes 3, 4 for its first entry, or 5, 6 when the archive is
    // empty. The size test comes first, as the file may be shorter than four bytes.
    return b.size() >= 4 && b[0] == 'P' && b[1] == 'K' && ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6));
}

std::string Join(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "(none)" : out;
}

bool InspectBundle(const std::string& path, Bytes bytes, std::ostream& out) {
    auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes), path);
    if (!bundle) {
        out << fmt::format("{}: not a readable bundle (see the log line above)\n", path);
        return false;
    }
    // Unloads the bundle on every way out, including the early return for a damaged manifest. It
    // refers to `bundle`, so it must be declared after it.
    struct Closer {
        std::shared_ptr<engine::AssetBundle>& b;
        ~Closer() { b->Unload(true); }
    } closer{bundle};
    auto entries = bundle->GetEntries();
    out << fmt::format("bundle {}\n", bundle->name);
    out << fmt::format("dependencies: {}\n", Join(bundle->GetDependencies()));
    out << fmt::format("assets: {}\n", entries.size());
    std::size_t nameWidth = 4, typeWidth = 4;
    for (const auto& e : entries) {
        nameWidth = std::max(nameWidth, e.name.size());
        typeWidth = std::max(typeWidth, e.type.size());
    }
    for (const auto& e : entries)
        out << fmt::format("  {:<{}}  {:<{}}  {} bytes\n", Printable(e.name), nameWidth, Printable(e.type), typeWidth, e.size);
    for (const auto& e : entries) {
        // The manifest is an ordinary asset with its own type, so for other bundles this loop
        // prints nothing.
        if (e.type != engine::AssetBundleManifest::kAssetType) continue;
        auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(bundle->LoadAsset(e.name, e.type));
        if (!manifest) {
            out << fmt::format("manifest {}: damaged\n", e.name);
            return false;
        }
        const auto& names = manifest->GetAllAssetBundles();
        out << fmt::format("manifest {}: {} bundles\n", e.name, names.size());
        for (const auto& n : names) {
            auto deps = manifest->GetDirectDependencies(n);
            out << "  " << n << (deps.empty() ? "" : " -> " + Join(deps)) << "\n";
        }
    }
    return true;
}

bool InspectFileList(const std::string& path, const Bytes& bytes, std::ostream& out) {
    std::string error;
    host::FileVerInfo::Map map = host::FileVerInfo::Parse(bytes, error);
    // An empty map is a valid list, so damage is told by `error` alone.
    if (!error.empty()) {
        out << fmt::format("{}: damaged file list: {}\n", path, error);
        return false;
    }
    out << fmt::format("file list: {} entries\n", map.size());
    std::size_t width = 8;
    for (const auto& e : map) width = std::max(width, e.filename.size());
    for (const auto& e : map)
        out << fmt::format("  {:<{}}  {}  {}\n", Printable(e.filename), width, Printable(e.hash), e.size);
    return true;
}

bool InspectLocalData(const std::string& path, const Bytes& bytes, std::ostream& out) {
    engine::BinaryReader r(bytes);
    // The layout is an int32 count and then that many key and value strings. `pairs` and `count`
    // are declared outside the try so that what was read before the damage is still shown: with a
    // count of 3 and the data cut off in the third value, two entries are printed, then "damaged
    // after 2 of 3".
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string error;
    std::int32_t count = 0;
    try {
        count = r.ReadInt32();
        for (std::int32_t i = 0; i < count; ++i) {
            std::string key = r.ReadString();
            std::string value = r.ReadString();
            pairs.emplace_back(std::move(key), std::move(value));
        }
    } catch (const engine::FormatError& e) {
        error = e.what();
    }
    out << fmt::format("LocalData: {} entries\n", pairs.size());
    for (const auto& [k, v] : pairs) out << fmt::format("  {} = {}\n", Printable(k), Printable(v));
    if (!error.empty()) {
        out << fmt::format("{}: damaged after {} of {} entries: {}\n", path, pairs.size(), count, error);
        return false;
    }
    return true;
}

}  // namespace

bool Inspector::ParseKind(const std::string& text, FileKind& kind) {
    if (text == "bundle") kind = FileKind::Bundle;
    else if (text == "filelist") kind = FileKind::FileList;
    else if (text == "localdata") kind = FileKind::LocalData;
    else if (text == "auto") kind = FileKind::Auto;
    else return false;
    return true;
}

bool Inspector::Inspect(const std::string& path, FileKind kind, std::ostream& out) {
    auto bytes = Files::ReadAllBytes(path);
    if (!bytes) throw BuildError(fmt::format("{}: cannot read: {}", path, Files::LastError()));
    if (kind == FileKind::Auto) {
        std::string name = Files::GetFileName(path);
        // Content goes before name, so a zip called x.bytes is still a bundle. filelist.bytes must
        // be tested ahead of the general .bytes case, which would otherwise claim it as LocalData.
        if (IsZip(*bytes)) kind = FileKind::Bundle;
        else if (name == "filelist.bytes") kind = FileKind::FileList;
        else if (Files::GetExtension(name) == ".bytes") kind = FileKind::LocalData;
        else
            throw BuildError(fmt::format("{}: not a bundle, file list or LocalData file (name the kind with --as)", path));
    }
    switch (kind) {
        case FileKind::Bundle: return InspectBundle(path, std::move(*bytes), out);
        case FileKind::FileList: return InspectFileList(path, *bytes, out);
        case FileKind::LocalData: return InspectLocalData(path, *bytes, out);
        case FileKind::Auto: break;
    }
    return false;
}

}  // namespace gamepack
