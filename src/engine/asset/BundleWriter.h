#pragma once
// BundleWriter: builds a bundle file: a zip archive with "index.json" first, then one payload
// entry per asset ("assets/<name>.<type>") in the order they were added.
//
// Output is deterministic: the same assets, dependencies and options give the same bytes
// (fixed entry order, fixed 1980-01-01 timestamps, fixed attributes, no extra fields), since
// file lists carry digests of bundles. Payloads are stored uncompressed by default, so a load
// is a plain copy; deflate is optional for text-heavy bundles. Write goes to a temporary file
// beside the target and renames it into place, so no reader sees half a bundle.
//
// Ownership: plain value; it owns copies of the payloads. Threading: any one thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AssetBundleManifest;

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName);

    // False (nothing added) for an empty name or type, or a name already added with that type.
    bool AddAsset(const std::string& name, const std::string& typeName, std::vector<std::uint8_t> bytes,
                  nlohmann::json meta = nullptr);
    bool AddAsset(const std::string& name, const std::string& typeName, std::string_view bytes,
                  nlohmann::json meta = nullptr);
    // Listed once however often it is added, in the order first added.
    void AddDependency(const std::string& bundleName);
    void SetDeflate(bool deflate) { _deflate = deflate; }

    const std::string& BundleName() const { return _name; }
    std::size_t AssetCount() const { return _assets.size(); }

    // The bundle file's bytes; empty with a reason in error when libzip fails.
    std::vector<std::uint8_t> ToBytes(std::string& error) const;
    // Writes atomically; false with a reason in error.
    bool Write(const std::string& path, std::string& error) const;

    // The manifest bundle ("AssetBundle" holding the asset "AssetBundleManifest").
    static BundleWriter ForManifest(const AssetBundleManifest& manifest);

    // The zip layer alone: an archive of exactly these entries in this order, with the same
    // fixed attributes (tools and tests that write entries no index describes).
    struct ArchiveEntry {
        std::string name;
        std::span<const std::uint8_t> bytes;
    };
    static std::vector<std::uint8_t> Archive(std::span<const ArchiveEntry> entries, bool deflate, std::string& error);

private:
    struct PendingAsset {
        std::string name;
        std::string type;
        std::string entry;
        std::vector<std::uint8_t> bytes;
        nlohmann::json meta;
    };
    std::string EntryNameFor(const std::string& name, const std::string& type) const;

    std::string _name;
    std::vector<std::string> _dependencies;
    std::vector<PendingAsset> _assets;
    bool _deflate = false;
};

}  // namespace engine
