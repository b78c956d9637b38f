/*
 * Decodes little-endian values, byte blocks and prefixed strings from a borrowed span. Each read
 * goes through Take, the one place that checks the bounds and moves the position, so a read that
 * passes the check has already consumed its bytes. ReadString adds a length prefix and a UTF-8
 * check on top.
 */
#include "engine/platform/BinaryReader.h"

#include <cstring>

#include <fmt/format.h>

namespace engine {

// Comparing n with what remains, rather than adding it to _pos, keeps a huge n from overflowing
// past the check.
const std::uint8_t* BinaryReader::Take(size_t n, const char* what) {
    if (n > Remaining())
        throw FormatError(fmt::format("truncated data: {} needs {} bytes at offset {}, {} remain", what, n, _pos,
                                      Remaining()));
    const std::uint8_t* p = _data.data() + _pos;
    _pos += n;
    return p;
}

std::uint8_t BinaryReader::ReadByte() { return *Take(1, "byte"); }

std::uint32_t BinaryReader::ReadUInt32() {
    const std::uint8_t* p = Take(4, "int32");
    // The lowest byte comes first whatever the host's byte order: 78 56 34 12 gives 0x12345678.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t BinaryReader::ReadUInt64() {
    const std::uint8_t* p = Take(8, "int64");
    std::uint64_t v = 0;
    // Starts at the last byte, so p[0] ends up in the lowest eight bits.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

float BinaryReader::ReadFloat() {
    std::uint32_t bits = ReadUInt32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double BinaryReader::ReadDouble() {
    std::uint64_t bits = ReadUInt64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::vector<std::uint8_t> BinaryReader::ReadBytes(size_t count) {
    const std::uint8_t* p = Take(count, "byte block");
    return {p, p + count};
}

void BinaryReader::Skip(size_t count) { Take(count, "skip"); }

std::uint32_t BinaryReader::Read7BitEncodedInt() {
    std::uint32_t v = 0;
    size_t start = _pos;
    for (int i = 0; i < 5; ++i) {
        std::uint8_t b = *Take(1, "length prefix");
        // The fifth group holds bits 28..31 only.
        if (i == 4 && (b & 0xF0) != 0)
            throw FormatError(fmt::format("length prefix at offset {} exceeds 32 bits", start));
        // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300.
        v |= std::uint32_t(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return v;
    }
    throw FormatError(fmt::format("length prefix at offset {} is longer than 5 bytes", start));
}

std::string BinaryReader::ReadString() {
    size_t start = _pos;
    std::uint32_t n = Read7BitEncodedInt();
    // Checked before Take so that the error names the offset of the prefix, not of the text after
    // it.
    if (n > Remaining())
        throw FormatError(fmt::format("string at offset {} claims {} bytes, {} remain", start, n, Remaining()));
    const std::uint8_t* p = Take(n, "string");
    std::string s(reinterpret_cast<const char*>(p), n);
    if (!IsValidUtf8(s)) throw FormatError(fmt::format("string at offset {} is not valid UTF-8", start));
    return s;
}

bool BinaryReader::IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; this also keeps the loop below
        // inside the buffer.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point for each length, indexed by len. C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace engine
