#pragma once
// Ed25519Key: an Ed25519 key, public only or a whole pair, through OpenSSL's EVP interface.
// Keys are read and written as PEM: "PUBLIC KEY" (SubjectPublicKeyInfo) and "PRIVATE KEY"
// (PKCS #8, unencrypted; gamepack keeps it in a 0600 file). Signatures are 64 bytes over the
// whole message (Ed25519 hashes it itself; no pre-hash).
//
// Ownership: the key owns its EVP_PKEY; move-only. Threading: a const key may be used from
// any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace host {

class Ed25519Key {
public:
    static constexpr std::size_t kSignatureSize = 64;

    // A new key pair; throws std::runtime_error when OpenSSL cannot make one.
    static Ed25519Key Generate();
    // The key in PEM text: a public key, or a private one when allowPrivate (its public half
    // comes with it). Nullopt with the reason in `error` for anything else (no PEM, another
    // algorithm, a private key where only a public one is wanted).
    static std::optional<Ed25519Key> FromPem(std::string_view pem, bool allowPrivate, std::string& error);

    Ed25519Key(Ed25519Key&& o) noexcept : _key(o._key), _private(o._private) { o._key = nullptr; }
    Ed25519Key& operator=(Ed25519Key&& o) noexcept;
    Ed25519Key(const Ed25519Key&) = delete;
    Ed25519Key& operator=(const Ed25519Key&) = delete;
    ~Ed25519Key();

    bool HasPrivate() const { return _private; }
    std::string PublicPem() const;
    // Throws std::logic_error on a public-only key.
    std::string PrivatePem() const;
    // The signature of `message`; throws std::logic_error on a public-only key.
    std::vector<std::uint8_t> Sign(std::span<const std::uint8_t> message) const;
    // True only when `signature` is this key's valid signature of `message`.
    bool Verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature) const;

private:
    Ed25519Key(EVP_PKEY* key, bool hasPrivate) : _key(key), _private(hasPrivate) {}
    EVP_PKEY* _key = nullptr;
    bool _private = false;
};

}  // namespace host
