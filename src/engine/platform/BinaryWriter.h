#pragma once
// BinaryWriter: builds a little-endian byte buffer (file lists, download markers, save
// files). Strings are length-prefixed: their UTF-8 byte count as unsigned 7-bit groups,
// least significant first, 0x80 on every byte but the last (1 to 5 bytes), then the bytes.
// A value type; not shared between threads.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class BinaryWriter {
public:
    void WriteByte(std::uint8_t v) { _buf.push_back(v); }
    void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
    void WriteUInt32(std::uint32_t v);
    void WriteInt64(std::int64_t v) { WriteUInt64(static_cast<std::uint64_t>(v)); }
    void WriteUInt64(std::uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // The variable-length count used as the string prefix.
    void Write7BitEncodedInt(std::uint32_t v);
    // Throws FormatError when s is not valid UTF-8 (the reader would reject it).
    void WriteString(std::string_view s);

    const std::vector<std::uint8_t>& bytes() const { return _buf; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(_buf); }
    size_t size() const { return _buf.size(); }
    void Clear() { _buf.clear(); }

private:
    std::vector<std::uint8_t> _buf;
};

}  // namespace engine
