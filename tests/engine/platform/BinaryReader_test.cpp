/*
 * Pins the byte format shared by the writer and the reader: values are written, the raw bytes are
 * compared with literals, and the same buffer is read back. The format stores no type or field
 * markers, so reads must follow the order and types of the writes, and AtEnd then shows that both
 * sides agreed on the widths. Damaged buffers are spelled out by hand, and reading one must end in
 * FormatError instead of a partial value.
 */
#include "engine/platform/BinaryReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/BinaryWriter.h"

using engine::BinaryReader;
using engine::BinaryWriter;
using engine::FormatError;
using Bytes = std::vector<std::uint8_t>;

// Seven bits go into a byte, lowest group first, and the high bit is set while more follow. For
// 300 the low seven bits are 0x2C, stored as 0xAC, and 300 >> 7 leaves 0x02. The table sits on
// both sides of the points where a byte is added; the largest value takes five, the last holding
// just its top four bits.
TEST(BinaryWriter, LengthPrefixSizes) {
    struct Case {
        std::uint32_t value;
        Bytes encoded;
    };
    const Case cases[] = {
        {0, {0x00}},
        {5, {0x05}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x80, 0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases) {
        BinaryWriter w;
        w.Write7BitEncodedInt(c.value);
        EXPECT_EQ(w.bytes(), c.encoded) << c.value;
        BinaryReader r(w.bytes());
        EXPECT_EQ(r.Read7BitEncodedInt(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(BinaryWriter, StringsCountUtf8Bytes) {
    struct Case {
        std::string text;
        size_t prefixBytes;
    };
    const Case cases[] = {
        {"", 1},
        {"ui.ab", 1},
        {std::string(127, 'a'), 1},
        {std::string(128, 'a'), 2},
        {std::string(16383, 'b'), 2},
        {std::string(16384, 'b'), 3},
        {"中文", 1},  // 6 bytes
    };
    for (const Case& c : cases) {
        BinaryWriter w;
        w.WriteString(c.text);
        // The total is the prefix width plus the text's bytes, so a prefix that is one byte too
        // wide or too narrow shows up here even if the reader would accept it.
        ASSERT_EQ(w.size(), c.prefixBytes + c.text.size()) << c.text.size();
        BinaryReader r(w.bytes());
        EXPECT_EQ(r.ReadString(), c.text);
        EXPECT_TRUE(r.AtEnd());
    }
    BinaryWriter w;
    w.WriteString("中文");
    EXPECT_EQ(w.bytes()[0], 6);
    // 43 Chinese characters are 129 bytes: the prefix needs a second byte.
    std::string many;
    for (int i = 0; i < 43; ++i) many += "字";
    BinaryWriter w2;
    w2.WriteString(many);
    // 129 is 1 in its low seven bits plus the continuation bit, 0x81, followed by 129 >> 7 = 1.
    EXPECT_EQ(w2.bytes()[0], 0x81);
    EXPECT_EQ(w2.bytes()[1], 0x01);
}

TEST(BinaryWriter, FileListEntryLayout) {
    // name, digest, then the size as a little-endian int32.
    BinaryWriter w;
    w.WriteString("ui.ab");
    w.WriteString(std::string(32, '0'));
    w.WriteInt32(1000);
    const Bytes& b = w.bytes();
    ASSERT_EQ(b.size(), 1 + 5 + 1 + 32 + 4u);
    EXPECT_EQ(b[0], 5);
    // Offset 0 holds the first prefix and 1 to 5 the name, so the digest's prefix is at 6.
    EXPECT_EQ(b[6], 32);
    // 1000 is 0x3E8, so 0xE8 comes first.
    EXPECT_EQ((Bytes{b.end() - 4, b.end()}), (Bytes{0xE8, 0x03, 0x00, 0x00}));
}

TEST(BinaryReader, FixedWidthValuesRoundTrip) {
    BinaryWriter w;
    w.WriteInt32(-2);
    w.WriteUInt32(0xDEADBEEF);
    w.WriteInt64(-1234567890123LL);
    w.WriteFloat(3.5f);
    w.WriteFloat(-0.0f);
    w.WriteDouble(1e300);
    w.WriteBool(true);
    w.WriteByte(0xAB);
    const std::uint8_t raw[] = {9, 8, 7};
    w.WriteBytes(raw);
    EXPECT_EQ((Bytes{w.bytes().begin(), w.bytes().begin() + 4}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    BinaryReader r(w.bytes());
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadInt64(), -1234567890123LL);
    EXPECT_EQ(r.ReadFloat(), 3.5f);
    // Negative zero compares equal to zero, so EXPECT_EQ would not notice a lost sign bit.
    EXPECT_TRUE(std::signbit(r.ReadFloat()));
    EXPECT_EQ(r.ReadDouble(), 1e300);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_EQ(r.ReadBytes(3), (Bytes{9, 8, 7}));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.ReadByte(), FormatError);
}

TEST(BinaryReader, DamagedInputThrows) {
    struct Case {
        const char* what;
        Bytes data;
        int op;  // 0 string, 1 int32, 2 int64, 3 prefix, 4 bytes(10)
    };
    // The fifth prefix byte has room for bits 28 to 31, so 0x0F fits and 0x1F, which sets bit 32,
    // does not. The text cases have a correct length and fail on content: 0xC0 0xAF would decode
    // to '/', 0xED 0xA0 0x80 to U+D800, and 0xF4 0x90 0x80 0x80 to U+110000.
    const Case cases[] = {
        {"empty string input", {}, 0},
        {"prefix cut off", {0x80}, 0},
        {"string shorter than its prefix", {0x05, 'a', 'b'}, 0},
        {"huge claimed length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, 0},
        {"prefix of six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 3},
        {"prefix beyond 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, 3},
        {"int32 cut off", {1, 2, 3}, 1},
        {"int64 cut off", {1, 2, 3, 4, 5, 6, 7}, 2},
        {"byte block cut off", {1, 2, 3}, 4},
        {"lone continuation byte", {0x01, 0x80}, 0},
        {"truncated sequence", {0x02, 0xE4, 0xB8}, 0},
        {"overlong slash", {0x02, 0xC0, 0xAF}, 0},
        {"surrogate", {0x03, 0xED, 0xA0, 0x80}, 0},
        {"above U+10FFFF", {0x04, 0xF4, 0x90, 0x80, 0x80}, 0},
        {"invalid lead byte", {0x01, 0xFF}, 0},
    };
    for (const Case& c : cases) {
        BinaryReader r(c.data);
        auto run = [&] {
            switch (c.op) {
                case 0: r.ReadString(); break;
                case 1: r.ReadInt32(); break;
                case 2: r.ReadInt64(); break;
                case 3: r.Read7BitEncodedInt(); break;
                default: r.ReadBytes(10); break;
            }
        };
        EXPECT_THROW(run(), FormatError) << c.what;
    }
}

TEST(BinaryReader, ClaimedLengthIsNotAllocated) {
    // A 4 GiB claim over a 6-byte buffer must fail fast with a message, not try to allocate.
    Bytes data = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'x'};
    BinaryReader r(data);
    try {
        r.ReadString();
        FAIL() << "no error";
    } catch (const FormatError& e) {
        // The text has to quote the claimed length, 0xFFFFFFFF in decimal, which is why the
        // exception is caught by hand.
        EXPECT_NE(std::string(e.what()).find("4294967295"), std::string::npos) << e.what();
    }
    // A fresh reader keeps this check independent of where the failed read left the first one.
    BinaryReader r2(data);
    EXPECT_THROW(r2.ReadBytes(std::numeric_limits<size_t>::max()), FormatError);
}

TEST(BinaryReader, Utf8Validation) {
    EXPECT_TRUE(BinaryReader::IsValidUtf8(""));
    EXPECT_TRUE(BinaryReader::IsValidUtf8("plain ascii"));
    EXPECT_TRUE(BinaryReader::IsValidUtf8("中文 ü 😀"));
    EXPECT_FALSE(BinaryReader::IsValidUtf8("\xC3"));
    EXPECT_FALSE(BinaryReader::IsValidUtf8("\xE0\x80\x80"));  // overlong NUL
    BinaryWriter w;
    EXPECT_THROW(w.WriteString("\xFF"), FormatError);
    // The refused string leaves not even its prefix behind, so validation has to come before the
    // first byte is appended.
    EXPECT_EQ(w.size(), 0u);
}
