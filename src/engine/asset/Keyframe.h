#pragma once
// Keyframe: one key of an AnimationCurve: a value at a time, with the slopes on either side.
// An infinite tangent makes the segment it touches a step (the earlier key's value holds).
namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

inline bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

}  // namespace engine
