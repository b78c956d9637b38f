/*
 * Converts curves and bounds between JSON, FieldValue and the engine types for the FieldTraits
 * that forward here. Reading a FieldValue is strict about kinds and member names, both of which
 * raise FieldError, but a missing member is allowed. Every reader assigns its output last, from
 * locals or a temporary, so input that throws leaves the target as it was.
 */
#include "engine/world/WorldFieldTraits.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace engine::world_detail {

namespace {

// Takes an int as well as a float, so a key time given as the int 1 becomes 1.0f; `what` only
// labels the error.
float NumberOf(const FieldValue& v, const char* what) {
    if (auto f = v.As<float>()) return *f;
    if (auto i = v.As<int>()) return static_cast<float>(*i);
    throw FieldError(fmt::format("{}: expected a number, got {}", what, v.KindName()));
}

// Gives the first match, or null when the name is absent. The pointer aims into `r`, so it lasts
// only while the record lives unchanged.
const FieldValue* Member(const FieldRecord& r, std::string_view name) {
    for (const auto& [n, value] : r)
        if (n == name) return &value;
    return nullptr;
}

// Needed because Member reports a misspelt name merely as absent: without this check "inTangant"
// would silently leave the tangent at its default.
void OnlyMembers(const FieldRecord& r, std::initializer_list<std::string_view> known) {
    for (const auto& [n, value] : r)
        if (std::find(known.begin(), known.end(), n) == known.end())
            throw FieldError(fmt::format("unknown field '{}'", n));
}

}  // namespace

void CurveFromJson(const nlohmann::json& j, AnimationCurve& out) {
    if (!j.is_object()) throw FieldError("expected a curve {\"keys\": [...]}, got " + field_detail::Describe(j));
    try {
        out = AnimationCurve::FromJson(j);
    } catch (const FieldError&) {
        // Passed on unchanged; the handler below turns other exceptions into a FieldError that
        // keeps only their text.
        throw;
    } catch (const std::exception& e) {
        throw FieldError(e.what());
    }
}

// These member names must stay equal to the ones CurveFromValue accepts, or a curve written here
// is rejected when read back.
FieldValue CurveToValue(const AnimationCurve& c) {
    FieldList keys;
    keys.reserve(c.Keys().size());
    for (const Keyframe& k : c.Keys())
        keys.push_back(FieldRecord{{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent},
                                   {"outTangent", k.outTangent}});
    return FieldRecord{{"keys", std::move(keys)}};
}

// Replaces the whole curve: a record without "keys" gives a curve with no keys. Members missing
// from a key keep Keyframe's defaults.
void CurveFromValue(const FieldValue& v, AnimationCurve& out) {
    const FieldRecord* r = v.As<FieldRecord>();
    if (!r) field_detail::WrongValue(v, "curve record");
    OnlyMembers(*r, {"keys"});
    std::vector<Keyframe> keys;
    if (const FieldValue* list = Member(*r, "keys")) {
        const FieldList* items = list->As<FieldList>();
        if (!items) field_detail::WrongValue(*list, "list of keys");
        for (const FieldValue& item : *items) {
            const FieldRecord* key = item.As<FieldRecord>();
            if (!key) field_detail::WrongValue(item, "key record");
            OnlyMembers(*key, {"time", "value", "inTangent", "outTangent"});
            Keyframe k;
            if (auto m = Member(*key, "time")) k.time = NumberOf(*m, "time");
            if (auto m = Member(*key, "value")) k.value = NumberOf(*m, "value");
            if (auto m = Member(*key, "inTangent")) k.inTangent = NumberOf(*m, "inTangent");
            if (auto m = Member(*key, "outTangent")) k.outTangent = NumberOf(*m, "outTangent");
            keys.push_back(k);
        }
    }
    out = AnimationCurve(std::move(keys));
}

void BoundsFromJson(const nlohmann::json& j, Bounds& out, FieldLoadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected bounds {\"center\", \"size\"}, got " + field_detail::Describe(j));
    // Starting from the current value allows a partial object: with center (1, 0, 0) and size (2,
    // 2, 2), {"size": [4, 4, 4]} keeps the center.
    Vector3 center = out.center, size = out.size();
    for (const auto& [key, value] : j.items()) {
        if (key == "center") FieldTraits<Vector3>::FromJson(value, center, ctx, {});
        else if (key == "size") FieldTraits<Vector3>::FromJson(value, size, ctx, {});
        else throw FieldError(fmt::format("unknown field '{}'", key));
    }
    out = Bounds(center, size);
}

FieldValue BoundsToValue(const Bounds& b) { return FieldRecord{{"center", b.center}, {"size", b.size()}}; }

void BoundsFromValue(const FieldValue& v, Bounds& out) {
    const FieldRecord* r = v.As<FieldRecord>();
    if (!r) field_detail::WrongValue(v, "bounds record");
    OnlyMembers(*r, {"center", "size"});
    // Absent members keep their current value, as in BoundsFromJson.
    Vector3 center = out.center, size = out.size();
    if (auto m = Member(*r, "center")) FieldTraits<Vector3>::FromValue(*m, center, {});
    if (auto m = Member(*r, "size")) FieldTraits<Vector3>::FromValue(*m, size, {});
    out = Bounds(center, size);
}

}  // namespace engine::world_detail
