/*
 * Collects assets and dependencies in memory and writes them out as a zip bundle. AddAsset gives
 * each asset an archive entry name, and ToBytes describes them all in index.json, placed first,
 * and passes that and the payloads to Archive. Archive builds the zip in a memory buffer and reads
 * it back as bytes, which Write then saves. Entry times and modes are constants, so the output
 * does not depend on when it was built.
 */
#include "engine/asset/BundleWriter.h"

#include <algorithm>
#include <cstring>

#include <zip.h>

#include "engine/asset/AssetBundleManifest.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

constexpr int kFormatVersion = 1;
constexpr zip_uint16_t kDosTime = 0;                    // 00:00:00
// The year since 1980 sits from bit 9 up, the month in bits 5 to 8 and the day below, which makes
// 33. Month and day count from 1, so a plain 0 would be no valid date.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
// Octal Unix mode of a regular file with permissions rw-r--r--; it goes into the upper 16 bits of
// the attributes.
constexpr zip_uint32_t kFileMode = 0100644u;

std::string Sanitize(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // The test works on bytes, so a UTF-8 letter of two bytes becomes two underscores.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        out += ok ? c : '_';
    }
    // Keeps the result from being empty or starting with a dot: "" becomes "_" and ".." becomes
    // "_..".
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

}  // namespace

BundleWriter::BundleWriter(std::string bundleName) : _name(std::move(bundleName)) {}

std::string BundleWriter::EntryNameFor(const std::string& name, const std::string& type) const {
    // Different names can sanitize alike: "a b" and "a_b" of type "audio" both give
    // "assets/a_b.audio", so the second gets "~2" appended. Sanitize never lets a tilde through,
    // so a suffixed name cannot equal another asset's base. The index keeps the original name.
    const std::string base = "assets/" + Sanitize(name) + "." + Sanitize(type);
    std::string candidate = base;
    for (int n = 2;; ++n) {
        bool taken = std::any_of(_assets.begin(), _assets.end(), [&](const auto& a) { return a.entry == candidate; });
        if (!taken) return candidate;
        candidate = base + "~" + std::to_string(n);
    }
}

bool BundleWriter::AddAsset(const std::string& name, const std::string& typeName, std::vector<std::uint8_t> bytes,
                            nlohmann::json meta) {
    if (name.empty() || typeName.empty()) return false;
    // Name and type together identify an asset, so one name may occur under several types. A
    // refusal leaves the writer unchanged.
    if (std::any_of(_assets.begin(), _assets.end(), [&](const auto& a) { return a.name == name && a.type == typeName; })) {
        return false;
    }
    std::string entry = EntryNameFor(name, typeName);
    _assets.push_back({name, typeName, std::move(entry), std::move(bytes), std::move(meta)});
    return true;
}

bool BundleWriter::AddAsset(const std::string& name, const std::string& typeName, std::string_view bytes,
                            nlohmann::json meta) {
    return AddAsset(name, typeName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(meta));
}

void BundleWriter::AddDependency(const std::string& bundleName) {
    if (std::find(_dependencies.begin(), _dependencies.end(), bundleName) == _dependencies.end()) {
        _dependencies.push_back(bundleName);
    }
}

std::vector<std::uint8_t> BundleWriter::ToBytes(std::string& error) const {
    nlohmann::json assets = nlohmann::json::array();
    for (const auto& a : _assets) {
        nlohmann::json item = {{"name", a.name}, {"type", a.type}, {"entry", a.entry}};
        if (!a.meta.is_null()) item["meta"] = a.meta;
        assets.push_back(std::move(item));
    }
    const nlohmann::json index = {
        {"format", kFormatVersion}, {"name", _name}, {"dependencies", _dependencies}, {"assets", assets}};
    const std::string indexText = index.dump(1);

    std::vector<ArchiveEntry> entries;
    entries.reserve(_assets.size() + 1);
    // The entry only points at the text, so indexText must stay alive until Archive returns.
    entries.push_back({"index.json", {reinterpret_cast<const std::uint8_t*>(indexText.data()), indexText.size()}});
    for (const auto& a : _assets) entries.push_back({a.entry, a.bytes});
    return Archive(entries, _deflate, error);
}

std::vector<std::uint8_t> BundleWriter::Archive(std::span<const ArchiveEntry> entries, bool deflate,
                                                std::string& error) {
    std::vector<std::uint8_t> out;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!sink) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return out;
    }
    // zip_close gives up the archive's hold on the sink, so this extra one keeps the written data
    // reachable until the final zip_source_free.
    zip_source_keep(sink);  // read back after zip_close
    zip_t* za = zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        zip_source_free(sink);
        return out;
    }
    zip_error_fini(&zerr);

    auto add = [&](const std::string& entryName, std::span<const std::uint8_t> bytes) -> bool {
        // The bytes are not copied and libzip reads them only in zip_close, so the caller's
        // buffers must last until then. Empty payloads get a non-null pointer.
        zip_source_t* s = zip_source_buffer(za, bytes.empty() ? "" : static_cast<const void*>(bytes.data()), bytes.size(), 0);
        if (!s) return false;
        zip_int64_t idx = zip_file_add(za, entryName.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // The archive owns the source only once the add succeeds; before that it must be freed
            // here.
            zip_source_free(s);
            return false;
        }
        auto i = static_cast<zip_uint64_t>(idx);
        const bool compress = deflate && !bytes.empty();
        return zip_set_file_compression(za, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 9 : 0) == 0 &&
               zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) == 0 &&
               zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16) == 0;
    };
    bool ok = true;
    for (const ArchiveEntry& e : entries) {
        // Stopping at the first failure leaves its message in place for zip_strerror.
        if (!ok) break;
        ok = add(e.name, e.bytes);
    }
    if (!ok) {
        error = zip_strerror(za);
        zip_discard(za);
        zip_source_free(sink);
        return out;
    }
    if (zip_close(za) != 0) {
        error = zip_strerror(za);
        // A failed zip_close leaves the handle open, so it still has to be discarded.
        zip_discard(za);
        zip_source_free(sink);
        return out;
    }

    if (zip_source_open(sink) == 0) {
        zip_source_seek(sink, 0, SEEK_END);
        // The position at the end is the archive's size; the source is then rewound for the read.
        zip_int64_t size = zip_source_tell(sink);
        zip_source_seek(sink, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<std::size_t>(size));
            if (zip_source_read(sink, out.data(), out.size()) != size) {
                error = "cannot read the archive back";
                out.clear();
            }
        }
        zip_source_close(sink);
    } else {
        error = "cannot read the archive back";
    }
    zip_source_free(sink);
    return out;
}

bool BundleWriter::Write(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> bytes = ToBytes(error);
    // An empty result can only mean failure, since a finished archive holds at least index.json.
    // Nothing is written to path in that case.
    if (bytes.empty()) return false;
    if (!Files::WriteAllBytesAtomic(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

BundleWriter BundleWriter::ForManifest(const AssetBundleManifest& manifest) {
    BundleWriter w(AssetBundleManifest::kBundleName);
    // The JSON text is a temporary, which is fine because the string_view overload of AddAsset
    // copies it.
    w.AddAsset(AssetBundleManifest::kAssetName, AssetBundleManifest::kAssetType, manifest.ToJson().dump(1));
    return w;
}

}  // namespace engine
