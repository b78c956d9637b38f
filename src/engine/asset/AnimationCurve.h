#pragma once
// AnimationCurve: a value type (copied freely, e.g. an audio source's roll-off curve) holding
// keys sorted by time. Evaluate interpolates each segment as a cubic Hermite spline from the
// keys' values and tangents (tangents in value per second, scaled by the segment length);
// before the first key and after the last the curve holds their values. An empty curve is 0.
//
// JSON: {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": -1}, ...]}.
// Threading: a plain value; no shared state.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/Keyframe.h"

namespace engine {

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    // Inserts in time order and returns the key's index; a key at an existing time is refused (-1).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    // Replaces key index (re-sorting); returns its new index, or -1 when out of range.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    nlohmann::json ToJson() const;
    // Throws std::runtime_error on a malformed key.
    static AnimationCurve FromJson(const nlohmann::json& j);

private:
    std::vector<Keyframe> _keys;
};

inline bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.Keys() == b.Keys(); }

}  // namespace engine
