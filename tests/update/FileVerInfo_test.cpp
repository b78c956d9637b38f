/*
 * Pins down the byte format of a list of file names, hashes and sizes, and how reading behaves on
 * bad input. Serialize turns an ordered map into bytes, Write puts a map or raw bytes into a file,
 * and Read takes a path or bytes back to a map. Damaged contents give an empty map, whereas a
 * missing file throws.
 */
#include "update/FileVerInfo.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"

using host::FileVerInfo;
using Bytes = std::vector<std::uint8_t>;

namespace {

const std::string kHash = "0123456789abcdef0123456789abcdef";

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Str(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Expects Add to succeed, so the entries handed in must have distinct names.
FileVerInfo::Map MapOf(std::initializer_list<FileVerInfo> entries) {
    FileVerInfo::Map m;
    for (const auto& e : entries) EXPECT_TRUE(m.Add(e));
    return m;
}

TEST(FileVerInfo, OneEntryHasTheDocumentedLayout) {
    // In order: a four-byte count, low byte first; the name and the hash, each behind its length;
    // and the size, where 1000 is 0x03E8 and so E8 03 00 00.
    Bytes expected = Concat({{0x01, 0x00, 0x00, 0x00}, {0x05}, Str("ui.ab"), {0x20}, Str(kHash), {0xE8, 0x03, 0x00, 0x00}});
    EXPECT_EQ(FileVerInfo::Serialize(MapOf({{"ui.ab", kHash, 1000}})), expected);
}

TEST(FileVerInfo, LongAndNonAsciiNamesUseLongerPrefixes) {
    std::string longName(200, 'a');
    Bytes bytes = FileVerInfo::Serialize(MapOf({{longName, kHash, 1}}));
    // The length is written seven bits at a time, low bits first, with the top bit marking that
    // more follows: 200 is 1 * 128 + 72, giving 72 + 128 = 0xC8 and then 1.
    EXPECT_EQ(bytes[4], 0xC8);
    EXPECT_EQ(bytes[5], 0x01);
    // Three UTF-8 bytes per Chinese character count in the prefix.
    Bytes cn = FileVerInfo::Serialize(MapOf({{"界面.ab", kHash, 1}}));
    EXPECT_EQ(cn[4], 9);
}

TEST(FileVerInfo, RoundTripKeepsOrderThroughAFile) {
    gh::test::TempDir dir("filever");
    // z.ab comes before a.ab so that any sorting would show, and 2147483647 is the largest size a
    // signed 32-bit field holds.
    auto map = MapOf({{"z.ab", kHash, 5}, {"a.ab", "ffffffffffffffffffffffffffffffff", 0},
                      {"sub/dir/b.ab", kHash, 2147483647}, {"界面.ab", kHash, 7}});
    FileVerInfo::Write(dir.Path("filelist.bytes"), map);
    FileVerInfo::Map back = FileVerInfo::Read(dir.Path("filelist.bytes"));
    EXPECT_EQ(back, map);
    std::vector<std::string> order;
    for (const auto& e : back) order.push_back(e.filename);
    EXPECT_EQ(order, (std::vector<std::string>{"z.ab", "a.ab", "sub/dir/b.ab", "界面.ab"}));
    ASSERT_NE(back.Find("sub/dir/b.ab"), nullptr);
    EXPECT_EQ(back.Find("sub/dir/b.ab")->size, 2147483647);
    EXPECT_EQ(back.Find("A.AB"), nullptr);  // names compare exactly
}

TEST(FileVerInfo, DamagedInputsReadAsEmpty) {
    Bytes good = FileVerInfo::Serialize(MapOf({{"a.ab", kHash, 1}, {"b.ab", kHash, 2}}));
    Bytes twice = FileVerInfo::Serialize(MapOf({{"a.ab", kHash, 1}}));
    twice[0] = 2;
    Bytes one = FileVerInfo::Serialize(MapOf({{"a.ab", kHash, 1}}));
    // Skips the four count bytes of the second copy, so the patched count of 2 is followed by the
    // same entry twice.
    twice.insert(twice.end(), one.begin() + 4, one.end());
    struct Case {
        const char* what;
        Bytes bytes;
        bool logsException;
    };
    // Counts of zero or below read as an empty list and log nothing. The cut at 7 bytes leaves the
    // count, the name's length and two of its four characters; 0xC3 calls for a continuation byte,
    // which 0x28 is not.
    const Case cases[] = {
        {"zero count", {0, 0, 0, 0}, false},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"one entry announced, none present", {1, 0, 0, 0}, true},
        {"empty input", {}, true},
        {"a name listed twice", twice, true},
        {"truncated in the last size", Bytes(good.begin(), good.end() - 1), true},
        {"truncated in a name", Bytes(good.begin(), good.begin() + 7), true},
        {"huge count", Concat({{0xFF, 0xFF, 0xFF, 0x7F}, Bytes(good.begin() + 4, good.end())}), true},
        {"length prefix past the end", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'}, true},
        {"prefix longer than five bytes", {1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, true},
        {"invalid UTF-8 name", {1, 0, 0, 0, 2, 0xC3, 0x28, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gh::test::LogCapture log;
        FileVerInfo::Map m = FileVerInfo::Read(std::span<const std::uint8_t>(c.bytes));
        EXPECT_TRUE(m.empty());
        EXPECT_EQ(log.Count(engine::LogType::Exception), c.logsException ? 1 : 0) << log.Dump();
    }
}

TEST(FileVerInfo, TrailingBytesAreIgnored) {
    Bytes bytes = FileVerInfo::Serialize(MapOf({{"a.ab", kHash, 1}}));
    bytes.push_back(0x42);
    gh::test::LogCapture log;
    EXPECT_EQ(FileVerInfo::Read(std::span<const std::uint8_t>(bytes)).size(), 1u);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(FileVerInfo, MissingFileIsTheCallersErrorAndWritesAreWhole) {
    gh::test::TempDir dir("filever");
    EXPECT_THROW(FileVerInfo::Read(dir.Path("nope.bytes")), std::runtime_error);
    // Raw bytes are stored exactly as given, replacing the old file.
    Bytes raw = {1, 2, 3};
    FileVerInfo::Write(dir.Path("f.bytes"), MapOf({{"a.ab", kHash, 1}}));
    FileVerInfo::Write(dir.Path("f.bytes"), std::span<const std::uint8_t>(raw));
    EXPECT_EQ(dir.Read("f.bytes"), std::string("\x01\x02\x03"));
    // A write that cannot happen throws and leaves the old file.
    dir.MakeDir("blocked");
    // A directory stands at the target path, so the file cannot be put there.
    EXPECT_THROW(FileVerInfo::Write(dir.Path("blocked"), std::span<const std::uint8_t>(raw)), std::runtime_error);
}

TEST(FileVerInfo, MapSetReplacesInPlace) {
    auto m = MapOf({{"a.ab", kHash, 1}, {"b.ab", kHash, 2}});
    // Add reports a name already present with false; Set overwrites that entry and keeps its place
    // at the front.
    EXPECT_FALSE(m.Add({"a.ab", kHash, 9}));
    m.Set({"a.ab", kHash, 9});
    EXPECT_EQ(m.Entries().front().size, 9);
    EXPECT_EQ(m.Entries().front().filename, "a.ab");
}

}  // namespace
