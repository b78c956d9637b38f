/*
 * Checks that the one-shot, incremental and file routes to an MD5 digest all agree with known hex
 * strings, including for empty input and for text holding a NUL byte.
 */
#include "engine/platform/Md5.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using engine::Md5;

TEST(Md5, KnownDigests) {
    struct Case {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Md5::Hex(c.input), c.hex) << c.input;
        // Copying through the iterators keeps all three bytes of the "a\0b" case, where a C string
        // would stop after the first.
        std::vector<std::uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(Md5::Hex(bytes), c.hex);
        EXPECT_EQ(Md5::ToHex(Md5::Digest(bytes)), c.hex);
    }
}

TEST(Md5, IncrementalMatchesWholeAndResets) {
    Md5 m;
    m.Update("The quick brown ");
    m.Update("fox jumps over the lazy dog");
    EXPECT_EQ(m.FinalHex(), "9e107d9d372bb6826bd81d3542a419d6");
    // No reset call comes in between, so FinalHex itself must start a new message; otherwise this
    // digest would also cover the earlier sentence.
    m.Update("abc");
    EXPECT_EQ(m.FinalHex(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, FilesAreStreamed) {
    gh::test::TempDir dir;
    // Larger than one read buffer, so the streaming loop runs several times.
    std::string big(200 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
    dir.Write("big.bin", big);
    dir.Write("abc.txt", "abc");
    EXPECT_EQ(Md5::HexOfFile(dir.Path("big.bin")), Md5::Hex(big));
    EXPECT_EQ(Md5::HexOfFile(dir.Path("abc.txt")), "900150983cd24fb0d6963f7d28e17f72");
    // A file that cannot be read gives nullopt rather than the digest of empty input.
    EXPECT_EQ(Md5::HexOfFile(dir.Path("missing")), std::nullopt);
    EXPECT_EQ(Md5::HexOfFile(dir.path()), std::nullopt);  // a directory
}
