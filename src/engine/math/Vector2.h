/*
 * Provides a small value type whose operations return new vectors, apart from Normalize and the
 * compound assignments, which change the object in place. Length-based helpers go through
 * SqrMagnitude, and those that divide by a length handle the near-zero case first. Lerp clamps t
 * and hands over to LerpUnclamped.
 */
#pragma once
// Vector2: a 2-D point or direction (UI positions, sizes, touch positions).
// == compares within a small tolerance (squared distance below 1e-10), so values that went
// through float arithmetic still compare equal.
#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length, or zero for a (near) zero vector.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The cutoff avoids blowing up rounding noise into a direction: a vector of length
        // 0.000001 becomes zero, so callers can test for that.
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Values of t outside [0, 1] extrapolate: from 0 to 10 with t = 1.5 gives 15.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Unsigned angle in degrees.
    static float Angle(Vector2 from, Vector2 to) {
        float d = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        // Rounding can take the quotient slightly past 1 for parallel vectors, and acos would then
        // return NaN, hence the clamp. If either vector is zero the angle is reported as 0.
        return d < 1e-15f ? 0.0f : std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
        Vector2 d{target.x - current.x, target.y - current.y};
        float m = d.Magnitude();
        // Returning target itself makes arrival exact, with no rounding left over. The zero test
        // prevents a division by zero when maxDistance is negative.
        if (m <= maxDistance || m == 0.0f) return target;
        // From (0, 0) to (3, 4) with maxDistance 2, m is 5 and the result is (1.2, 1.6).
        return {current.x + d.x / m * maxDistance, current.y + d.y / m * maxDistance};
    }

    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Tolerant equality is not transitive: a chain of neighbours can each be equal while its ends
// differ, so it does not suit hashing or ordered keys.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < 1e-10f; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

}  // namespace engine
