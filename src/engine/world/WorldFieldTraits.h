#pragma once
// Template field traits for the value types the world components serialize that have no
// traits of their own: AnimationCurve (an audio source's roll-off curve), Bounds (renderer
// local bounds) and Rect (a camera's viewport).
//
// JSON forms:
//   AnimationCurve  {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": -1}, ...]}
//   Bounds          {"center": [x, y, z], "size": [x, y, z]}
//   Rect            [x, y, width, height]
// As FieldValues a curve is a record {"keys": list of records time/value/inTangent/outTangent},
// bounds a record {"center", "size"}, a rect a Vector4. Include this header wherever such a
// field is registered.
#include "engine/asset/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/template/FieldTraits.h"

namespace engine {

namespace world_detail {
void CurveFromJson(const nlohmann::json& j, AnimationCurve& out);
FieldValue CurveToValue(const AnimationCurve& c);
void CurveFromValue(const FieldValue& v, AnimationCurve& out);
void BoundsFromJson(const nlohmann::json& j, Bounds& out, FieldLoadContext& ctx);
FieldValue BoundsToValue(const Bounds& b);
void BoundsFromValue(const FieldValue& v, Bounds& out);
}  // namespace world_detail

template <> struct FieldTraits<AnimationCurve> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void FromJson(const nlohmann::json& j, AnimationCurve& out, FieldLoadContext&, const FieldOptions&) {
        world_detail::CurveFromJson(j, out);
    }
    static FieldValue ToValue(const AnimationCurve& v, const FieldOptions&) { return world_detail::CurveToValue(v); }
    static void FromValue(const FieldValue& v, AnimationCurve& out, const FieldOptions&) {
        world_detail::CurveFromValue(v, out);
    }
    static std::string RefTypeName() { return "AnimationCurve"; }
};

template <> struct FieldTraits<Bounds> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void FromJson(const nlohmann::json& j, Bounds& out, FieldLoadContext& ctx, const FieldOptions&) {
        world_detail::BoundsFromJson(j, out, ctx);
    }
    static FieldValue ToValue(const Bounds& v, const FieldOptions&) { return world_detail::BoundsToValue(v); }
    static void FromValue(const FieldValue& v, Bounds& out, const FieldOptions&) { world_detail::BoundsFromValue(v, out); }
    static std::string RefTypeName() { return "Bounds"; }
};

template <> struct FieldTraits<Rect> : FloatArrayTraits<Rect, FieldKind::Vector4, 4> {
    static FieldValue ToValue(const Rect& r, const FieldOptions&) { return Vector4{r.x, r.y, r.width, r.height}; }
    static void FromValue(const FieldValue& v, Rect& out, const FieldOptions&) {
        if (auto p = v.As<Vector4>()) out = Rect(p->x, p->y, p->z, p->w);
        else field_detail::WrongValue(v, "Vector4 (x, y, width, height)");
    }
};

}  // namespace engine
