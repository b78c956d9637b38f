/*
 * Stores keys by time and evaluates the curve between them. The constructor, MoveKey and FromJson
 * all insert through AddKey, which keeps times ascending and distinct. Evaluate depends on both:
 * its search needs the order, and its division by the segment length needs two different times.
 */
#include "engine/asset/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/asset/AssetJson.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // A key whose time is already taken is dropped silently here, whereas FromJson throws.
    for (const auto& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so a single key with v0 remains and v1 is ignored.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // For a time strictly between the end keys this finds the first later key, so a key always
    // precedes it.
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    // An infinite tangent on either side makes the segment a step that holds the earlier value
    // until the next key; the formula below would give infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // For Linear(0, 0, 2, 4) at time 1, s is 0.5 and both slopes are 2: 0 + 0.125*2*2 + 0.5*4 -
    // 0.125*2*2 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // The match is exact, so times that differ by the smallest step count as separate keys.
    if (at != _keys.end() && at->time == key.time) return -1;
    auto placed = _keys.insert(at, key);
    return static_cast<int>(placed - _keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    Keyframe old = _keys[static_cast<std::size_t>(index)];
    // Removed before inserting, so that the key can keep its own time without being refused as a
    // duplicate. With keys at 0, 1 and 2, moving index 0 to 1.5 returns 1.
    _keys.erase(_keys.begin() + index);
    int placed = AddKey(key);
    if (placed < 0) AddKey(old);  // the new time is taken: keep the curve as it was
    return placed;
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < Length()) _keys.erase(_keys.begin() + index);
}

namespace {

// JSON has no infinity; a step tangent is written as the string "inf" / "-inf".
float Tangent(const nlohmann::json& k, const char* key) {
    auto it = k.find(key);
    if (it != k.end() && it->is_string()) {
        if (*it == "inf") return INFINITY;
        if (*it == "-inf") return -INFINITY;
        throw std::runtime_error(std::string("'") + key + "' must be a number, \"inf\" or \"-inf\"");
    }
    return assetjson::Float(k, key, 0);
}

nlohmann::json TangentJson(float t) {
    if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
    return t;
}

}  // namespace

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& k : _keys) {
        keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", TangentJson(k.inTangent)}, {"outTangent", TangentJson(k.outTangent)}});
    }
    return {{"keys", keys}};
}


AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("keys") || !j.at("keys").is_array()) {
        throw std::runtime_error("a curve needs a 'keys' list");
    }
    AnimationCurve curve;
    for (const auto& k : j.at("keys")) {
        if (!k.is_object()) throw std::runtime_error("a curve key must be an object");
        Keyframe key{assetjson::Float(k, "time", 0), assetjson::Float(k, "value", 0), Tangent(k, "inTangent"),
                     Tangent(k, "outTangent")};
        // Keys may be listed in any order, but a repeated time rejects the whole curve.
        if (curve.AddKey(key) < 0) throw std::runtime_error("two curve keys at time " + std::to_string(key.time));
    }
    return curve;
}

}  // namespace engine
