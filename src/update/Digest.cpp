/*
 * Computes MD5 or SHA-256 over bytes given in pieces, as one buffer or as a file. Each object
 * wraps one OpenSSL context that is armed on construction and again after Final, so a run of
 * Update calls ended by Final can be repeated on it. The one-shot helpers run the same cycle on a
 * local object, and OpenSSL failures surface as std::runtime_error.
 */
#include "update/Digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include <openssl/evp.h>

#include "engine/platform/Hex.h"

namespace host {

struct Digest::Ctx {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Ctx() { EVP_MD_CTX_free(ctx); }
};

Digest::Digest(Kind kind) : _kind(kind), _ctx(std::make_unique<Ctx>()) { _Init(); }
// Defaulted here, where Ctx is complete: unique_ptr cannot delete a type the header only declares.
Digest::~Digest() = default;

void Digest::_Init() {
    const EVP_MD* md = _kind == Kind::Md5 ? EVP_md5() : EVP_sha256();
    if (!_ctx->ctx || EVP_DigestInit_ex(_ctx->ctx, md, nullptr) != 1)
        throw std::runtime_error(std::string(Name(_kind)) + " unavailable");
}

void Digest::Update(std::span<const std::uint8_t> data) {
    // An empty span may carry a null pointer, so it is not passed on to OpenSSL.
    if (!data.empty() && EVP_DigestUpdate(_ctx->ctx, data.data(), data.size()) != 1)
        throw std::runtime_error(std::string(Name(_kind)) + " update failed");
}

std::vector<std::uint8_t> Digest::Final() {
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned len = 0;
    if (EVP_DigestFinal_ex(_ctx->ctx, out.data(), &len) != 1)
        throw std::runtime_error(std::string(Name(_kind)) + " final failed");
    // The buffer has room for the largest digest; 16 bytes remain for MD5, 32 for SHA-256.
    out.resize(len);
    // A finalised context takes no more data until it is initialised again.
    _Init();
    return out;
}

std::string Digest::FinalHex() { return engine::HexString(Final()); }

std::optional<Digest::Kind> Digest::KindOfHex(std::string_view hex) {
    if (hex.size() == 32) return Kind::Md5;
    if (hex.size() == 64) return Kind::Sha256;
    return std::nullopt;
}

bool Digest::IsHex(Kind kind, std::string_view hex) {
    if (KindOfHex(hex) != kind) return false;
    // Upper case is refused because digests are compared as strings with lower-case output: "AB"
    // would not equal "ab".
    for (char c : hex)
        if (engine::HexValue(c) < 0 || (c >= 'A' && c <= 'F')) return false;
    return true;
}

std::vector<std::uint8_t> Digest::Of(Kind kind, std::span<const std::uint8_t> data) {
    Digest d(kind);
    d.Update(data);
    return d.Final();
}

std::string Digest::Hex(Kind kind, std::span<const std::uint8_t> data) { return engine::HexString(Of(kind, data)); }

bool Digest::UpdateFromFile(const std::string& path, std::span<Digest* const> digests) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<std::uint8_t> buf(256 * 1024);
    for (;;) {
        const ssize_t r = ::read(fd, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ::close(fd);
            // Pieces read before the error are already in the digests, so the caller has to
            // discard them.
            return false;
        }
        if (r == 0) break;
        for (Digest* d : digests) d->Update(std::span<const std::uint8_t>(buf.data(), static_cast<std::size_t>(r)));
    }
    ::close(fd);
    return true;
}

std::optional<std::string> Digest::HexOfFile(Kind kind, const std::string& path) {
    Digest d(kind);
    Digest* one[] = {&d};
    if (!UpdateFromFile(path, one)) return std::nullopt;
    return d.FinalHex();
}

}  // namespace host
