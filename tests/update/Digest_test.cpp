/*
 * Checks the MD5 and SHA-256 wrapper against the known digests of abc, fed whole, byte by byte and
 * from a file, and checks how digests in hex are recognised.
 */
#include "update/Digest.h"

#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "support/TempDir.h"

namespace {

using host::Digest;
using Bytes = std::vector<std::uint8_t>;

TEST(DigestTest, KnownDigestsWholeInPiecesAndFromAFile) {
    const std::string abc = "abc";
    const Bytes bytes(abc.begin(), abc.end());
    struct Case {
        Digest::Kind kind;
        const char* hex;
    };
    for (const Case& c : {Case{Digest::Kind::Md5, "900150983cd24fb0d6963f7d28e17f72"},
                          Case{Digest::Kind::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}) {
        SCOPED_TRACE(Digest::Name(c.kind));
        EXPECT_EQ(Digest::Hex(c.kind, bytes), c.hex);
        Digest d(c.kind);
        // One byte at a time must give the same digest as the whole, since callers may split the
        // input anywhere.
        for (std::uint8_t b : bytes) d.Update(std::span<const std::uint8_t>(&b, 1));
        EXPECT_EQ(d.FinalHex(), c.hex);
        EXPECT_EQ(d.FinalHex(), Digest::Hex(c.kind, {}));  // it starts again after a final
        gh::test::TempDir dir("digest");
        EXPECT_EQ(Digest::HexOfFile(c.kind, dir.Write("abc", abc)), c.hex);
        EXPECT_EQ(Digest::HexOfFile(c.kind, dir.Path("missing")), std::nullopt);
        EXPECT_EQ(Digest::KindOfHex(c.hex), c.kind);
        EXPECT_TRUE(Digest::IsHex(c.kind, c.hex));
    }
    // Kinds are told apart by length, 32 digits for MD5 and 64 for SHA-256; 40 fits neither.
    // Capital letters and the g in the last case are refused too.
    EXPECT_EQ(Digest::KindOfHex(std::string(40, 'a')), std::nullopt);
    EXPECT_FALSE(Digest::IsHex(Digest::Kind::Sha256, "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(Digest::IsHex(Digest::Kind::Md5, "900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_FALSE(Digest::IsHex(Digest::Kind::Md5, "900150983cd24fb0d6963f7d28e17f7g"));
}

}  // namespace
