#pragma once
// Digest: the digests a file list's entries are checked with, fed piece by piece as bytes
// stream in. MD5 is what "filelist.bytes" holds (32 lower-case hex digits); SHA-256 is what
// the signed digest table holds (64 digits), so that a signed update never rests on MD5,
// whose collisions can be made at will. Both go through OpenSSL's EVP interface.
//
// An instance is not shared between threads; the static helpers are safe anywhere.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Digest {
public:
    enum class Kind { Md5, Sha256 };

    explicit Digest(Kind kind);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    Kind GetKind() const { return _kind; }
    void Update(std::span<const std::uint8_t> data);
    // Lower-case hex of everything fed so far; the object starts again afterwards.
    std::string FinalHex();
    // The raw digest bytes, likewise.
    std::vector<std::uint8_t> Final();

    // The kind whose lower-case hex form `hex` has the length of (32: MD5, 64: SHA-256);
    // nullopt for any other length.
    static std::optional<Kind> KindOfHex(std::string_view hex);
    // True when `hex` is the lower-case hex form of a `kind` digest.
    static bool IsHex(Kind kind, std::string_view hex);
    static std::string Hex(Kind kind, std::span<const std::uint8_t> data);
    static std::vector<std::uint8_t> Of(Kind kind, std::span<const std::uint8_t> data);
    // Nullopt when the file cannot be read.
    static std::optional<std::string> HexOfFile(Kind kind, const std::string& path);
    // Feeds the whole file to every digest, in one read; false when it cannot be read.
    static bool UpdateFromFile(const std::string& path, std::span<Digest* const> digests);
    static const char* Name(Kind kind) { return kind == Kind::Md5 ? "md5" : "sha256"; }

private:
    void _Init();
    Kind _kind;
    struct Ctx;
    std::unique_ptr<Ctx> _ctx;
};

}  // namespace host
