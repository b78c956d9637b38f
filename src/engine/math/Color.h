/*
 * Holds a colour as four independent floats and does its arithmetic component by component, alpha
 * included. Nothing is clamped along the way except the blend factor of Lerp; the limit to [0, 1]
 * is applied when ToColor32 packs the result into bytes. Vector4 conversions carry r, g, b, a as
 * x, y, z, w unchanged.
 */
#pragma once
// Color: a linear RGBA colour of floats, nominally in [0, 1] (values outside are kept, as
// HDR colours and intermediate arithmetic need them). Converts to Color32 by clamping and
// rounding; == compares within a small tolerance.
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color {
    // A default Color is fully transparent black, while the constructor taking r, g, b defaults
    // alpha to opaque.
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure yellow: in bytes this is 255, 235, 4.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static constexpr Color FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    constexpr Color32 ToColor32() const {
        // Clamping comes first because casting a float outside the byte range is undefined. Adding
        // 0.5 turns the truncating cast into rounding: 0.5 becomes 127.5 + 0.5 = 128.
        auto q = [](float v) { return std::uint8_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        return {q(r), q(g), q(b), q(a)};
    }
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    static constexpr Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

    // Componentwise blend; t clamped to [0, 1].
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        // Red to blue at t = 0.25 gives (0.75, 0, 0.25, 1).
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Perceived brightness of the RGB part.
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Alpha is scaled too, so halving an opaque colour also leaves it half transparent.
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return x * s; }
constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
// Goes through Vector4 so that both types share one rule for equality.
constexpr bool operator==(Color x, Color y) { return x.ToVector4() == y.ToVector4(); }
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

}  // namespace engine
