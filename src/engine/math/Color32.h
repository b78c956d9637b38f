#pragma once
// Color32: an RGBA colour of four bytes (texture pixels, packed vertex colours).
// Color.h converts to and from the float Color.
#include <cstdint>

namespace engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}

    // Packed as 0xRRGGBBAA.
    constexpr std::uint32_t ToRgba() const {
        return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
    }
    static constexpr Color32 FromRgba(std::uint32_t v) {
        return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    }
    // Componentwise blend; t clamped to [0, 1], rounded to the nearest byte.
    static constexpr Color32 Lerp(Color32 x, Color32 y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        auto mix = [t](std::uint8_t p, std::uint8_t q) {
            return std::uint8_t(float(p) + (float(q) - float(p)) * t + 0.5f);
        };
        return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
    }
};

constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

}  // namespace engine
