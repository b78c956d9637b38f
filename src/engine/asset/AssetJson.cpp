/*
 * Reads typed values out of JSON and throws std::runtime_error naming the offending key when a
 * value has the wrong shape or range. The keyed readers look a member up through Member and use
 * the fallback only when it is absent, so a present but wrong value, null included, is an error.
 * The vector, rectangle and colour readers share Numbers, which checks the list length and passes
 * each element to Number.
 */
#include "engine/asset/AssetJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <stdexcept>

namespace engine::assetjson {
namespace {

[[noreturn]] void Bad(const char* what, const std::string& why) {
    throw std::runtime_error(std::string("'") + what + "' " + why);
}

// Returns a pointer into obj, valid only while obj lives unchanged. A value that is not an object
// is treated as having no members.
const nlohmann::json* Member(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

float Number(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) Bad(what, "must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) Bad(what, "must be finite");
    // Tested as a double before narrowing: 1e39 is finite there but exceeds the largest float,
    // about 3.4e38.
    if (std::fabs(d) > std::numeric_limits<float>::max()) Bad(what, "is out of range");
    return static_cast<float>(d);
}

// Writes only as many floats as the list holds, so out needs room for maxCount and any slots
// beyond the list keep what the caller put there.
void Numbers(const nlohmann::json& v, const char* what, std::size_t minCount, std::size_t maxCount, float* out) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        Bad(what, "must be a list of " + std::to_string(minCount) +
                      (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
    }
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = Number(v[i], what);
}

}  // namespace

float Float(const nlohmann::json& obj, const char* key, float fallback) {
    const auto* m = Member(obj, key);
    return m ? Number(*m, key) : fallback;
}

int Int(const nlohmann::json& obj, const char* key, int fallback) {
    const auto* m = Member(obj, key);
    if (!m) return fallback;
    if (!m->is_number_integer()) Bad(key, "must be an integer");
    // Compared at full width: a larger number must not wrap into a small one.
    const bool fits = m->is_number_unsigned()
                          ? m->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : std::in_range<int>(m->get<std::int64_t>());
    if (!fits) Bad(key, "is out of range");
    return static_cast<int>(m->get<std::int64_t>());
}

bool Bool(const nlohmann::json& obj, const char* key, bool fallback) {
    const auto* m = Member(obj, key);
    if (!m) return fallback;
    if (!m->is_boolean()) Bad(key, "must be true or false");
    return m->get<bool>();
}

std::string String(const nlohmann::json& obj, const char* key, const std::string& fallback) {
    const auto* m = Member(obj, key);
    if (!m) return fallback;
    if (!m->is_string()) Bad(key, "must be a string");
    return m->get<std::string>();
}

Vector2 ToVector2(const nlohmann::json& v, const char* what) {
    float f[2];
    Numbers(v, what, 2, 2, f);
    return {f[0], f[1]};
}

Vector4 ToVector4(const nlohmann::json& v, const char* what) {
    float f[4];
    Numbers(v, what, 4, 4, f);
    return {f[0], f[1], f[2], f[3]};
}

Rect ToRect(const nlohmann::json& v, const char* what) {
    float f[4];
    Numbers(v, what, 4, 4, f);
    return {f[0], f[1], f[2], f[3]};
}

Color ToColor(const nlohmann::json& v, const char* what) {
    // Alpha is preset to 1 because the list may have three numbers: [1, 0, 0] gives opaque red.
    float f[4] = {0, 0, 0, 1};
    Numbers(v, what, 3, 4, f);
    return {f[0], f[1], f[2], f[3]};
}

// These four write plain arrays in the element order the matching readers expect, so a written
// value can be read back.
nlohmann::json FromVector2(Vector2 v) { return {v.x, v.y}; }
nlohmann::json FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
nlohmann::json FromRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
nlohmann::json FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }

// An empty payload is reported as invalid JSON, and a valid array or bare number is refused too,
// so callers can rely on getting an object.
nlohmann::json ParseObject(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    nlohmann::json j = nlohmann::json::parse(p, p + size, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("payload is not valid JSON");
    if (!j.is_object()) throw std::runtime_error("payload is not a JSON object");
    return j;
}

}  // namespace engine::assetjson
