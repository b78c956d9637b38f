/*
 * Makes, loads, writes and uses Ed25519 keys through OpenSSL. A key enters through Generate or
 * FromPem, which hand a raw EVP_PKEY to the object that then frees it; BIOs and digest contexts
 * live in unique_ptrs for the length of one call. Failures in making, writing or signing throw
 * with OpenSSL's reason, FromPem returns its reason as text, and Verify just answers false.
 * OpenSSL keeps one error queue per thread, so entries left by one call can show up in the next
 * one's message.
 */
#include "update/Ed25519Key.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

namespace host {

namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// OpenSSL's reason for the last failure, its queue emptied.
std::string OpenSslError() {
    std::string why;
    while (unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        why = buf;  // the first error is the deepest; the last says what was being done
    }
    return why.empty() ? "unknown OpenSSL error" : why;
}

// The data pointer belongs to the BIO, so the text is copied out before the caller's BIO is freed.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

Ed25519Key::~Ed25519Key() { EVP_PKEY_free(_key); }

Ed25519Key& Ed25519Key::operator=(Ed25519Key&& o) noexcept {
    // Without this test a self-move would free the key and leave the object empty.
    if (this != &o) {
        EVP_PKEY_free(_key);
        _key = o._key;
        _private = o._private;
        // Two owners of one EVP_PKEY would free it twice; the emptied source can still be
        // destroyed, as freeing null does nothing.
        o._key = nullptr;
    }
    return *this;
}

Ed25519Key Ed25519Key::Generate() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) throw std::runtime_error("cannot make an Ed25519 key: " + OpenSslError());
    return Ed25519Key(key, true);
}

std::optional<Ed25519Key> Ed25519Key::FromPem(std::string_view pem, bool allowPrivate, std::string& error) {
    // This text also ends an "ENCRYPTED PRIVATE KEY-----" line, so an encrypted private key counts
    // as private here and, where only public keys are allowed, is refused for that reason before
    // any parsing.
    const bool isPrivate = pem.find("PRIVATE KEY-----") != std::string_view::npos;
    if (isPrivate && !allowPrivate) {
        error = "it is a private key; only the public key belongs here";
        return std::nullopt;
    }
    if (pem.find("-----BEGIN ") == std::string_view::npos) {
        error = "not a PEM key (no \"-----BEGIN\" line)";
        return std::nullopt;
    }
    if (pem.find("ENCRYPTED") != std::string_view::npos) {
        error = "the key is encrypted; an unencrypted one is needed (gamepack keygen makes one)";
        return std::nullopt;
    }
    // Leftovers from earlier calls could otherwise be given as the reason for a failure below.
    ERR_clear_error();
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        error = OpenSslError();
        return std::nullopt;
    }
    // No passphrase, ever: without a callback OpenSSL would ask for one on the terminal.
    pem_password_cb* noPassphrase = [](char*, int, int, void*) { return 0; };
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr);
    if (!key) {
        error = "the PEM key cannot be read: " + OpenSslError();
        return std::nullopt;
    }
    // The PEM readers accept other algorithms too, such as RSA. The key has no owning object yet,
    // so this path frees it by hand.
    if (EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        const char* name = OBJ_nid2sn(EVP_PKEY_get_id(key));
        error = std::string("the key is not an Ed25519 key but ") + (name ? name : "of an unknown kind");
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return Ed25519Key(key, isPrivate);
}

std::string Ed25519Key::PublicPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), _key) != 1)
        throw std::runtime_error("cannot write the public key: " + OpenSslError());
    return BioText(bio.get());
}

std::string Ed25519Key::PrivatePem() const {
    if (!_private) throw std::logic_error("Ed25519Key: a public key has no private half");
    BioPtr bio(BIO_new(BIO_s_mem()));
    // The null cipher leaves the PEM unencrypted, the form FromPem can read back.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), _key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write the private key: " + OpenSslError());
    return BioText(bio.get());
}

std::vector<std::uint8_t> Ed25519Key::Sign(std::span<const std::uint8_t> message) const {
    if (!_private) throw std::logic_error("Ed25519Key: a public key cannot sign");
    MdCtxPtr ctx(EVP_MD_CTX_new());
    std::vector<std::uint8_t> sig(kSignatureSize);
    // len goes in as the buffer's capacity and comes back as the number of bytes written.
    std::size_t len = sig.size();
    // Ed25519 needs a null digest and the one-shot EVP_DigestSign; feeding the message through
    // update calls would fail.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, _key) != 1 ||
        EVP_DigestSign(ctx.get(), sig.data(), &len, message.data(), message.size()) != 1 || len != kSignatureSize)
        throw std::runtime_error("cannot sign: " + OpenSslError());
    return sig;
}

// A failed set-up also reads as false, so the caller cannot tell it from a wrong signature.
bool Ed25519Key::Verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature) const {
    if (signature.size() != kSignatureSize) return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, _key) == 1 &&
                    EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
    // A rejected signature can leave entries in the queue, which a later OpenSslError on this
    // thread might report as its own cause.
    ERR_clear_error();
    return ok;
}

}  // namespace host
