#pragma once
// Hexadecimal digits: the one place that reads and writes them (URL escapes, digests, MAC
// addresses). Pure functions, safe from any thread.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The value of one hexadecimal digit of either case, or -1 for any other character.
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digit of a value 0..15 (only its low four bits are used), lower or upper case.
constexpr char HexDigit(unsigned value, bool upper = false) {
    return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0x0F];
}

// Two digits per byte, high digit first.
inline std::string HexString(std::span<const std::uint8_t> bytes, bool upper = false) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += HexDigit(b >> 4, upper);
        out += HexDigit(b, upper);
    }
    return out;
}

}  // namespace engine
