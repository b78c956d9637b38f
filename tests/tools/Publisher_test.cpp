/*
 * Publishes small hand-made packages into a server directory and checks the result from a client's
 * side. WritePackage writes bundles, file list and manifest that agree with each other, and tests
 * then publish them as they are or damage one part first. A good publish puts update.json at the
 * root and the bundles under version and platform; a refused one must not put update.json there.
 * With a private key the publish also writes signatures and SHA-256 digests, which are checked
 * with UpdateVerifier and the public key alone.
 */
#include "Publisher.h"

#include <gtest/gtest.h>

#include "BuildError.h"
#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "support/TempDir.h"
#include "update/Digest.h"
#include "update/Ed25519Key.h"
#include "update/FileVerInfo.h"
#include "update/UpdateVerifier.h"

using engine::Files;
using gamepack::Publisher;
using gh::test::TempDir;

namespace {

// A package directory as gamepack build lays it out.
void WritePackage(const TempDir& d, const std::string& resVer, const std::map<std::string, std::string>& bundles) {
    // Digest and size are taken from the same body that is written to disk, so the list matches
    // the files until a test changes one of them. Names may contain directories, as in "sub/x.ab".
    host::FileVerInfo::Map list;
    for (const auto& [name, body] : bundles) {
        d.Write("pkg/AssetBundle/" + name, body);
        list.Add({name, engine::Md5::Hex(body), static_cast<std::int32_t>(body.size())});
    }
    host::FileVerInfo::Write(d.Path("pkg/filelist.bytes"), list);
    // The version is pasted between two raw strings: "1.0.2" gives
    // {"appVer":"1.1.3","resVer":"1.0.2"}. It is not escaped, so it must not contain quotes or
    // backslashes.
    d.Write("pkg/update.json", R"({"appVer":"1.1.3","resVer":")" + resVer + R"("})");
}

TEST(Publisher, LaysOutTheManifestAndTheVersionDirectory) {
    TempDir d("publish");
    WritePackage(d, "1.0.2", {{"ui.ab", "ui"}, {"sub/x.ab", "nested"}});
    d.Write("srv/1.0.1/pc/filelist.bytes", "older version stays");
    auto s = Publisher::Publish(d.Path("pkg"), d.Path("srv"), "android");
    EXPECT_EQ(s.resVer, "1.0.2");
    // Counts the two bundles in the list, not filelist.bytes or update.json.
    EXPECT_EQ(s.fileCount, 2u);
    EXPECT_EQ(d.Read("srv/update.json"), d.Read("pkg/update.json"));
    EXPECT_EQ(d.Read("srv/1.0.2/android/filelist.bytes"), d.Read("pkg/filelist.bytes"));
    EXPECT_EQ(d.Read("srv/1.0.2/android/AssetBundle/ui.ab"), "ui");
    EXPECT_EQ(d.Read("srv/1.0.2/android/AssetBundle/sub/x.ab"), "nested");
    // Publishing adds a version directory beside the earlier ones and leaves their contents alone.
    EXPECT_EQ(d.Read("srv/1.0.1/pc/filelist.bytes"), "older version stays");
}

TEST(Publisher, RefusesPackagesClientsWouldReject) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> damage;
        const char* message;
    };
    // Each case breaks one rule. "uX" has the same length as "ui", so only the digest can give it
    // away, while "uii" is 3 bytes against a listed 2 and must be reported by size. The entry
    // "../evil.ab" has a well-formed digest and size, which leaves its path as the thing to
    // refuse.
    const Case cases[] = {
        {"bundle differs from its digest", [](const TempDir& d) { d.Write("pkg/AssetBundle/ui.ab", "uX"); }, "MD5"},
        {"bundle missing", [](const TempDir& d) { Files::Delete(d.Path("pkg/AssetBundle/ui.ab")); }, "missing"},
        {"size differs", [](const TempDir& d) { d.Write("pkg/AssetBundle/ui.ab", "uii"); }, "bytes"},
        {"damaged list", [](const TempDir& d) { d.Write("pkg/filelist.bytes", "\x05"); }, "damaged"},
        {"manifest not JSON", [](const TempDir& d) { d.Write("pkg/update.json", "nope"); }, "update.json"},
        {"resVer leaves the directory", [](const TempDir& d) { d.Write("pkg/update.json", R"({"resVer":"../x"})"); }, "resVer"},
        {"unsafe name", [](const TempDir& d) {
             host::FileVerInfo::Map list;
             list.Add({"../evil.ab", engine::Md5::Hex("ui"), 2});
             host::FileVerInfo::Write(d.Path("pkg/filelist.bytes"), list);
         }, "safe relative path"},
    };
    for (const Case& c : cases) {
        TempDir d("publish");
        WritePackage(d, "1.0.2", {{"ui.ab", "ui"}});
        c.damage(d);
        try {
            Publisher::Publish(d.Path("pkg"), d.Path("srv"), "pc");
            ADD_FAILURE() << c.what << ": published";
        } catch (const gamepack::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // The root update.json names the version to fetch, so it must not appear when the bundles
        // were refused.
        EXPECT_FALSE(d.Exists("srv/update.json")) << c.what;
        EXPECT_FALSE(d.Exists("evil.ab")) << c.what;
    }
    TempDir d("publish");
    WritePackage(d, "1.0.2", {{"ui.ab", "ui"}});
    // The package is intact, so the refusal can only come from the platform name; "pc" and
    // "android" are accepted elsewhere.
    EXPECT_THROW(Publisher::Publish(d.Path("pkg"), d.Path("srv"), "windows"), gamepack::BuildError);
}

std::vector<std::uint8_t> Bytes(const TempDir& d, const std::string& rel) {
    // A missing file becomes an empty vector, so it reaches the verifier as no bytes instead of an
    // empty optional being read.
    return Files::ReadAllBytes(d.Path(rel)).value_or(std::vector<std::uint8_t>{});
}

TEST(Publisher, ASigningKeyAddsTheSignedFormDevicesAcceptAndAnUnsignedPublishRemovesIt) {
    TempDir d("publish");
    WritePackage(d, "1.0.2", {{"ui.ab", "ui"}, {"sub/x.ab", "nested"}});
    const host::Ed25519Key key = host::Ed25519Key::Generate();
    d.Write("release.key", key.PrivatePem());
    auto s = Publisher::Publish(d.Path("pkg"), d.Path("srv"), "android", {}, d.Path("release.key"));
    EXPECT_TRUE(s.isSigned);
    EXPECT_EQ(d.Read("srv/update.json"), d.Read("pkg/update.json"));  // the formats stay as they are
    EXPECT_EQ(d.Read("srv/1.0.2/android/filelist.bytes"), d.Read("pkg/filelist.bytes"));

    const auto device = host::UpdateVerifier::FromPem(key.PublicPem(), "test");
    // The verifier answers with an error text, and an empty one means accepted.
    EXPECT_EQ(device.CheckManifest(Bytes(d, "srv/update.json"), Bytes(d, "srv/update.json.sig")), "");
    host::FileVerInfo::Map digests;
    // The version and platform are passed in along with the list, its digests and the signature.
    // On success digests holds the SHA-256 of each bundle by name.
    EXPECT_EQ(device.CheckFileList("1.0.2", "android", Bytes(d, "srv/1.0.2/android/filelist.bytes"),
                                   Bytes(d, "srv/1.0.2/android/filelist.sha256"),
                                   Bytes(d, "srv/1.0.2/android/filelist.bytes.sig"), digests),
              "");
    // An ASSERT, because the lookup below is dereferenced without a check of its own.
    ASSERT_EQ(digests.size(), 2u);
    const std::string nested = "nested";
    // The hash is SHA-256 here, unlike the MD5 in filelist.bytes. The span covers the 6 letters of
    // "nested" without the terminating zero.
    EXPECT_EQ(digests.Find("sub/x.ab")->hash,
              host::Digest::Hex(host::Digest::Kind::Sha256,
                                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(nested.data()), 6)));

    // Publishes the same version again without a key. The signed files of the first publish must
    // go, or signatures would stay beside files that this publish did not sign.
    Publisher::Publish(d.Path("pkg"), d.Path("srv"), "android");
    for (const char* stale : {"srv/update.json.sig", "srv/1.0.2/android/filelist.bytes.sig", "srv/1.0.2/android/filelist.sha256"})
        EXPECT_FALSE(d.Exists(stale)) << stale;
}

TEST(Publisher, ASigningKeyThatIsNoPrivateKeyIsRefusedBeforeAnythingIsWritten) {
    const host::Ed25519Key key = host::Ed25519Key::Generate();
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Both cases share the start of the message, the key's path and "not an Ed25519 private key";
    // the text here is the reason that has to appear as well.
    const Case cases[] = {
        {"the public half", key.PublicPem(), "it is a public key"},
        {"not a key", "secret", "not a PEM key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d("publish");
        WritePackage(d, "1.0.2", {{"ui.ab", "ui"}});
        d.Write("k", c.text);
        try {
            Publisher::Publish(d.Path("pkg"), d.Path("srv"), "pc", {}, d.Path("k"));
            ADD_FAILURE() << "published";
        } catch (const gamepack::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(d.Path("k") + ": not an Ed25519 private key"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Not even the directory exists, so the key is checked before any output is created.
        EXPECT_FALSE(d.Exists("srv"));
    }
}

}  // namespace
