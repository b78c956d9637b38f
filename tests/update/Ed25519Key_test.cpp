/*
 * Checks signing and verifying with Ed25519 keys and their passage through PEM text. The tests
 * generate fresh keys, sign with the full key and verify with a copy that holds just the public
 * half. FromPem returns no key and fills in an error text when it refuses, and operations that
 * need the private half throw on a public-only key.
 */
#include "update/Ed25519Key.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

using host::Ed25519Key;
using Bytes = std::vector<std::uint8_t>;

Bytes KeyBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A private key as `openssl genpkey -algorithm ed25519 -aes-128-cbc` writes it.
std::string EncryptedPrivatePem() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new(BIO_s_mem());
    char passphrase[] = "x";
    PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_128_cbc(), passphrase, 1, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The data pointer belongs to the BIO, so the text is copied out before BIO_free.
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

// Drops the private half by going through the public PEM. A failure throws, because the ASSERT
// macros cannot be used in a function that returns a value.
Ed25519Key Public(const Ed25519Key& k) {
    std::string error;
    auto p = Ed25519Key::FromPem(k.PublicPem(), false, error);
    if (!p) throw std::runtime_error(error);
    return std::move(*p);
}

TEST(Ed25519KeyTest, OnlyTheKeysOwnSignatureOfTheSameBytesVerifies) {
    const Ed25519Key key = Ed25519Key::Generate();
    const Ed25519Key other = Ed25519Key::Generate();
    const Bytes message = KeyBytes("gamehost-manifest-v1\0{\"resVer\":\"1.0.2\"}");
    const Bytes sig = key.Sign(message);
    ASSERT_EQ(sig.size(), Ed25519Key::kSignatureSize);
    const Ed25519Key device = Public(key);
    EXPECT_FALSE(device.HasPrivate());
    EXPECT_TRUE(device.Verify(message, sig));

    // Each variation below breaks one thing: a bit of the message, a bit of the signature, the
    // signing key, or the length, one byte short and then zero.
    Bytes changed = message;
    changed.back() ^= 1;
    Bytes flipped = sig;
    flipped[10] ^= 0x80;
    EXPECT_FALSE(device.Verify(changed, sig));
    EXPECT_FALSE(device.Verify(message, flipped));
    EXPECT_FALSE(device.Verify(message, other.Sign(message)));
    EXPECT_FALSE(device.Verify(message, Bytes(sig.begin(), sig.end() - 1)));
    EXPECT_FALSE(device.Verify(message, {}));
}

TEST(Ed25519KeyTest, ThePrivatePemGivesBackTheSameKey) {
    const Ed25519Key key = Ed25519Key::Generate();
    std::string error;
    auto again = Ed25519Key::FromPem(key.PrivatePem(), true, error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->HasPrivate());
    EXPECT_EQ(again->PublicPem(), key.PublicPem());
    const Bytes message = KeyBytes("release");
    EXPECT_EQ(again->Sign(message), key.Sign(message));  // Ed25519 signs deterministically
    EXPECT_THROW(Public(key).Sign(message), std::logic_error);
    EXPECT_THROW(Public(key).PrivatePem(), std::logic_error);
}

TEST(Ed25519KeyTest, AnythingButTheWantedKeyIsRefusedWithTheReason) {
    const Ed25519Key key = Ed25519Key::Generate();
    const std::string pub = key.PublicPem();
    struct Case {
        std::string pem;
        bool allowPrivate;
        const char* reason;
    };
    // The reasons separate stages: base64 without its BEGIN line is not PEM at all, half a PEM has
    // the opening line but cannot be read, and a readable key of another algorithm is refused by
    // its type.
    const Case cases[] = {
        {key.PrivatePem(), false, "it is a private key"},
        {EncryptedPrivatePem(), true, "the key is encrypted"},  // refused rather than asking for a passphrase
        {"", false, "not a PEM key"},
        {"MCowBQYDK2VwAyEAjHTcZLF3ENX3uIyCRhoGNJxXZeMs37dVRCYVD4pQtHk=", false, "not a PEM key"},
        {pub.substr(0, pub.size() / 2), false, "the PEM key cannot be read"},
        {"-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEhrZIjYiilxYxBUgf6jyCmoIbexVs\n"
         "WJOsrYDS4WOtFMY7FrZaFTA4fFNMiFkydv51OZG25mQA+YCw7MszIuPIKg==\n-----END PUBLIC KEY-----\n",
         false, "the key is not an Ed25519 key but id-ecPublicKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pem);
        std::string error;
        EXPECT_FALSE(Ed25519Key::FromPem(c.pem, c.allowPrivate, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
