#pragma once
// BundleArchive: bounds-checked read access to the zip archive inside a bundle file.
//
// It owns the file's bytes and the libzip handle over them. Open validates the archive's
// directory (libzip's consistency checks) and every entry's declared sizes: an entry larger
// than kMaxEntryBytes, a declared total beyond kMaxTotalBytes, a compression ratio no deflate
// stream can reach (a bomb), or an unsupported method or encryption is refused up front.
// Read then decompresses into a buffer of exactly the declared size and fails when the data
// disagrees with it (longer, shorter, or a bad CRC).
//
// Threading: one thread at a time (libzip archives are not shared between threads).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;  // libzip's archive handle, kept out of this header

namespace engine {

class BundleArchive {
public:
    static constexpr std::uint64_t kMaxEntryBytes = 512ull << 20;
    static constexpr std::uint64_t kMaxTotalBytes = 2ull << 30;
    static constexpr std::uint64_t kMaxEntries = 1u << 20;
    // Deflate cannot expand past about 1032:1; anything claiming more is lying.
    static constexpr std::uint64_t kMaxDeflateRatio = 1100;

    // Null with a reason in error when the bytes are no readable archive.
    static std::unique_ptr<BundleArchive> Open(std::vector<std::uint8_t> bytes, std::string& error);
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    std::uint64_t EntryCount() const { return _sizes.size(); }
    // The index of an entry by its exact name.
    std::optional<std::uint64_t> Locate(const std::string& entryName) const;
    std::uint64_t EntrySize(std::uint64_t index) const { return _sizes.at(index); }
    // The whole entry, or false with a reason in error.
    bool Read(std::uint64_t index, std::vector<std::uint8_t>& out, std::string& error) const;

private:
    BundleArchive() = default;

    std::vector<std::uint8_t> _bytes;  // must outlive _zip, which reads from it
    ::zip* _zip = nullptr;
    std::vector<std::uint64_t> _sizes;
};

}  // namespace engine
