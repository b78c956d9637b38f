#pragma once
// Mathf: scalar helpers shared by the value types and by scripts.
//
// Conventions for the whole math folder: a left-handed coordinate system with Y up, X right
// and Z forward; angles in public APIs are degrees (Euler angles, AngleAxis, field of view);
// rotations compose right to left (a * b applies b first). All types are plain values, safe
// to copy between threads.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = std::numeric_limits<float>::min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static constexpr float Abs(float v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static constexpr float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    // t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) {
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
    }

    // Equal within a tolerance scaled to the operands' size.
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // v wrapped into [0, length); length must be positive.
    static float Repeat(float v, float length) {
        return Clamp(v - std::floor(v / length) * length, 0.0f, length);
    }
    // v bounced back and forth between 0 and length.
    static float PingPong(float v, float length) {
        v = Repeat(v, length * 2.0f);
        return length - Abs(v - length);
    }
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        return d > 180.0f ? d - 360.0f : d;
    }

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Ceil(float v) { return std::ceil(v); }
    static float Floor(float v) { return std::floor(v); }
    static float Round(float v) { return std::nearbyint(v); }  // halves go to even
    // A whole number to int with a result for every input (a plain cast is undefined past the
    // int range): values beyond it clamp to its ends, NaN gives 0.
    static int ClampToInt(float v) {
        if (v != v) return 0;
        if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    static int CeilToInt(float v) { return ClampToInt(std::ceil(v)); }
    static int FloorToInt(float v) { return ClampToInt(std::floor(v)); }
    static int RoundToInt(float v) { return ClampToInt(std::nearbyint(v)); }
};

}  // namespace engine
