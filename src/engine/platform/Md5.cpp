/*
 * Wraps the EVP digest interface of OpenSSL: one context lives as long as its Md5 object, and the
 * static helpers feed a temporary object and take its digest. The context is initialised in the
 * constructor and again after each digest, so Update() may be called at any point in an object's
 * life.
 */
#include "engine/platform/Md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>

#include "engine/platform/Hex.h"

namespace engine {

struct Md5::Ctx {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Ctx() { EVP_MD_CTX_free(ctx); }
    void Init() {
        // A context that could not be allocated ends here too, so the constructor throws and no
        // Md5 object exists without a working context.
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 unavailable");
    }
};

Md5::Md5() : _ctx(std::make_unique<Ctx>()) { _ctx->Init(); }
Md5::~Md5() = default;

void Md5::Update(std::span<const std::uint8_t> data) {
    if (!data.empty()) EVP_DigestUpdate(_ctx->ctx, data.data(), data.size());
}

void Md5::Update(std::string_view text) {
    Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::array<std::uint8_t, 16> Md5::Final() {
    std::array<std::uint8_t, 16> out{};
    unsigned len = 0;
    EVP_DigestFinal_ex(_ctx->ctx, out.data(), &len);
    // EVP allows no further update on a finalised context until it is initialised again.
    _ctx->Init();
    return out;
}

std::string Md5::FinalHex() {
    auto d = Final();
    return ToHex(d);
}

std::array<std::uint8_t, 16> Md5::Digest(std::span<const std::uint8_t> data) {
    Md5 m;
    m.Update(data);
    return m.Final();
}

std::string Md5::Hex(std::span<const std::uint8_t> data) {
    auto d = Digest(data);
    return ToHex(d);
}

std::string Md5::Hex(std::string_view text) {
    Md5 m;
    m.Update(text);
    return m.FinalHex();
}

std::optional<std::string> Md5::HexOfFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Md5 m;
    std::vector<std::uint8_t> buf(64 * 1024);
    for (;;) {
        ssize_t r = ::read(fd, buf.data(), buf.size());
        if (r < 0) {
            // A signal interrupted the read before any byte arrived, so nothing is lost by
            // repeating it.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        // Only the first r bytes are new; a short read leaves older data behind them.
        m.Update(std::span<const std::uint8_t>(buf.data(), static_cast<size_t>(r)));
    }
    ::close(fd);
    return m.FinalHex();
}

std::string Md5::ToHex(std::span<const std::uint8_t> bytes) {
    return HexString(bytes);
}

}  // namespace engine
