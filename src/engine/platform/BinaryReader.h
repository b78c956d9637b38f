#pragma once
// BinaryReader: reads the format BinaryWriter writes from a byte span it does not own (the
// span must outlive the reader). Every read is bounds-checked: reading past the end, a
// length prefix longer than 5 bytes or beyond 32 bits, a length claiming more bytes than
// remain, or a string that is not valid UTF-8 throws FormatError without allocating the
// claimed size. After a throw the position is unspecified. Not shared between threads.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FormatError.h"

namespace engine {

class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> data) : _data(data) {}

    std::uint8_t ReadByte();
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadUInt64()); }
    std::uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();
    bool ReadBool() { return ReadByte() != 0; }
    std::vector<std::uint8_t> ReadBytes(size_t count);
    std::uint32_t Read7BitEncodedInt();
    std::string ReadString();
    void Skip(size_t count);

    size_t Position() const { return _pos; }
    size_t Remaining() const { return _data.size() - _pos; }
    bool AtEnd() const { return _pos == _data.size(); }

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValidUtf8(std::string_view s);

private:
    // Throws unless n more bytes remain; returns where they start.
    const std::uint8_t* Take(size_t n, const char* what);

    std::span<const std::uint8_t> _data;
    size_t _pos = 0;
};

}  // namespace engine
