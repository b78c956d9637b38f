/*
 * Appends values to a growing buffer in the byte order BinaryReader expects, lowest byte first.
 */
#include "engine/platform/BinaryWriter.h"

#include <cstring>

#include "engine/platform/BinaryReader.h"

namespace engine {

void BinaryWriter::WriteUInt32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) _buf.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BinaryWriter::WriteUInt64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) _buf.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BinaryWriter::WriteFloat(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt32(bits);
}

void BinaryWriter::WriteDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt64(bits);
}

void BinaryWriter::WriteBytes(std::span<const std::uint8_t> bytes) { _buf.insert(_buf.end(), bytes.begin(), bytes.end()); }

void BinaryWriter::Write7BitEncodedInt(std::uint32_t v) {
    while (v >= 0x80) {
        // The cast keeps the low eight bits. 300 (0x12C) first gives AC, then the remaining 2 is
        // written as 02.
        _buf.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    _buf.push_back(static_cast<std::uint8_t>(v));
}

// Both checks come before the first append, so a refused string leaves the buffer unchanged. The
// prefix counts bytes, not characters.
void BinaryWriter::WriteString(std::string_view s) {
    if (!BinaryReader::IsValidUtf8(s)) throw FormatError("string to write is not valid UTF-8");
    if (s.size() > 0xFFFFFFFFull) throw FormatError("string to write is longer than 4 GiB");
    Write7BitEncodedInt(static_cast<std::uint32_t>(s.size()));
    _buf.insert(_buf.end(), s.begin(), s.end());
}

}  // namespace engine
