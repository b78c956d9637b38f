#pragma once
// Md5: MD5 digests as 32 lower-case hexadecimal digits (file-list hashes, download checks).
// Incremental use: Update() pieces, then FinalHex() once. Static helpers hash a buffer or a
// whole file (streamed, so large files do not need to fit in memory). An instance is not
// shared between threads; the static helpers are safe anywhere.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(std::span<const std::uint8_t> data);
    void Update(std::string_view text);
    // The digest of everything fed so far; the object is reset afterwards.
    std::array<std::uint8_t, 16> Final();
    std::string FinalHex();

    static std::array<std::uint8_t, 16> Digest(std::span<const std::uint8_t> data);
    static std::string Hex(std::span<const std::uint8_t> data);
    static std::string Hex(std::string_view text);
    // Nullopt when the file cannot be read.
    static std::optional<std::string> HexOfFile(const std::string& path);
    // Lower-case hex of any bytes.
    static std::string ToHex(std::span<const std::uint8_t> bytes);

private:
    struct Ctx;
    std::unique_ptr<Ctx> _ctx;
};

}  // namespace engine
