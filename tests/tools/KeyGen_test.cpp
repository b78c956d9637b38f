/*
 * Checks that KeyGen::Write makes a matching Ed25519 key pair with fixed file modes and refuses to
 * touch existing files. The private half goes to the given path and the public half to the same
 * path with .pub added. The tests work in temporary directories and count the files left there.
 */
#include "KeyGen.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BuildError.h"
#include "engine/platform/Files.h"
#include "support/TempDir.h"
#include "update/Ed25519Key.h"

using gamepack::KeyGen;
using gh::test::TempDir;

namespace {

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    // A failed stat gives 0, so a missing file fails the mode comparisons.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(KeyGenTest, ThePrivateKeyIsItsOwnersAloneWhateverTheUmask) {
    TempDir d("keygen");
    const mode_t saved = ::umask(0);  // the widest a process can ask for
    const auto files = KeyGen::Write(d.Path("keys/release.key"));
    ::umask(saved);
    EXPECT_EQ(files.publicKey, d.Path("keys/release.key.pub"));
    EXPECT_EQ(ModeOf(files.privateKey), 0600u);
    EXPECT_EQ(ModeOf(files.publicKey), 0644u);
    std::string error;
    auto priv = host::Ed25519Key::FromPem(d.Read("keys/release.key"), true, error);
    ASSERT_TRUE(priv && priv->HasPrivate()) << error;
    auto pub = host::Ed25519Key::FromPem(d.Read("keys/release.key.pub"), false, error);
    ASSERT_TRUE(pub) << error;
    const std::vector<std::uint8_t> message{1, 2, 3};
    // Signing with one file and verifying with the other shows that the two hold one pair.
    EXPECT_TRUE(pub->Verify(message, priv->Sign(message)));
    EXPECT_EQ(engine::Files::ListFiles(d.Path("keys"), "*").size(), 2u) << "a temporary file was left";
}

TEST(KeyGenTest, AnExistingKeyFileIsNeverReplaced) {
    for (const char* existing : {"k", "k.pub"}) {
        SCOPED_TRACE(existing);
        TempDir d("keygen");
        d.Write(existing, "a key that signed releases");
        try {
            KeyGen::Write(d.Path("k"));
            ADD_FAILURE() << "written over " << existing;
        } catch (const gamepack::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(d.Path(existing) + ": exists already"), std::string::npos) << e.what();
        }
        EXPECT_EQ(d.Read(existing), "a key that signed releases");
        // When only k.pub exists beforehand, a count of one also shows that no private key was
        // left at k.
        EXPECT_EQ(engine::Files::ListFiles(d.path(), "*").size(), 1u);
    }
}

}  // namespace
