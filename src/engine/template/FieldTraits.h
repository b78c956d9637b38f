#pragma once
// FieldTraits<M>: how a C++ field type is read from template JSON, copied on instantiation,
// and converted to and from FieldValue. Specialisations here cover the plain value kinds
// (bool, int, float, string, vectors, quaternion, colour, enums) and lists of anything that
// has traits; references and records are in RefTraits.h and RecordTraits.h.
//
// JSON forms: numbers and strings as themselves, Vector2/3/4 and Quaternion as arrays of 2/3/4
// numbers ([x,y,z,w] for quaternions), Color as [r,g,b] or [r,g,b,a] in 0..1, enums as their
// int value or (when the field names its values) as the value's name.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/template/FieldInfo.h"

namespace engine {

struct FieldOptions {
    const EnumNames* enumNames = nullptr;
};

template <class M, class Enable = void> struct FieldTraits;  // no traits: not serializable

namespace field_detail {
std::string Describe(const nlohmann::json& j);  // short text of a JSON value for messages
float Number(const nlohmann::json& j);          // throws FieldError unless j is a number
void ExpectArray(const nlohmann::json& j, std::size_t minSize, std::size_t maxSize, const char* what);
[[noreturn]] void WrongValue(const FieldValue& v, const char* expected);
}  // namespace field_detail

template <> struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void FromJson(const nlohmann::json& j, bool& out, FieldLoadContext&, const FieldOptions&) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + field_detail::Describe(j));
        out = j.get<bool>();
    }
    static FieldValue ToValue(bool v, const FieldOptions&) { return v; }
    static void FromValue(const FieldValue& v, bool& out, const FieldOptions&) {
        if (auto b = v.As<bool>()) out = *b;
        else field_detail::WrongValue(v, "bool");
    }
};

template <> struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void FromJson(const nlohmann::json& j, int& out, FieldLoadContext&, const FieldOptions&);
    static FieldValue ToValue(int v, const FieldOptions&) { return v; }
    static void FromValue(const FieldValue& v, int& out, const FieldOptions&);
};

template <> struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void FromJson(const nlohmann::json& j, float& out, FieldLoadContext&, const FieldOptions&) {
        out = field_detail::Number(j);
    }
    static FieldValue ToValue(float v, const FieldOptions&) { return v; }
    static void FromValue(const FieldValue& v, float& out, const FieldOptions&);
};

template <> struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void FromJson(const nlohmann::json& j, std::string& out, FieldLoadContext&, const FieldOptions&) {
        if (!j.is_string()) throw FieldError("expected a string, got " + field_detail::Describe(j));
        out = j.get<std::string>();
    }
    static FieldValue ToValue(const std::string& v, const FieldOptions&) { return v; }
    static void FromValue(const FieldValue& v, std::string& out, const FieldOptions&) {
        if (auto s = v.As<std::string>()) out = *s;
        else field_detail::WrongValue(v, "string");
    }
};

// Fixed-size float records: Vector2/3/4, Quaternion, Color.
template <class V, FieldKind K, std::size_t N, std::size_t MinN = N> struct FloatArrayTraits {
    static constexpr FieldKind kind = K;
    static void FromJson(const nlohmann::json& j, V& out, FieldLoadContext&, const FieldOptions&) {
        field_detail::ExpectArray(j, MinN, N, FieldKindName(K));
        float* f = reinterpret_cast<float*>(&out);
        for (std::size_t i = 0; i < j.size(); ++i) f[i] = field_detail::Number(j[i]);
    }
    static FieldValue ToValue(const V& v, const FieldOptions&) { return v; }
    static void FromValue(const FieldValue& v, V& out, const FieldOptions&) {
        if (auto p = v.As<V>()) out = *p;
        else field_detail::WrongValue(v, FieldKindName(K));
    }
};
template <> struct FieldTraits<Vector2> : FloatArrayTraits<Vector2, FieldKind::Vector2, 2> {};
template <> struct FieldTraits<Vector3> : FloatArrayTraits<Vector3, FieldKind::Vector3, 3> {};
template <> struct FieldTraits<Vector4> : FloatArrayTraits<Vector4, FieldKind::Vector4, 4> {};
template <> struct FieldTraits<Quaternion> : FloatArrayTraits<Quaternion, FieldKind::Quaternion, 4> {};
template <> struct FieldTraits<Color> : FloatArrayTraits<Color, FieldKind::Color, 4, 3> {
    static void FromJson(const nlohmann::json& j, Color& out, FieldLoadContext& ctx, const FieldOptions& o) {
        Color c(0, 0, 0, 1);  // [r,g,b] is opaque
        FloatArrayTraits::FromJson(j, c, ctx, o);
        out = c;
    }
};

// Enums are stored as their int value.
namespace field_detail {
int EnumFromJson(const nlohmann::json& j, const EnumNames* names);
int EnumFromValue(const FieldValue& v, const EnumNames* names);
}  // namespace field_detail

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static void FromJson(const nlohmann::json& j, E& out, FieldLoadContext&, const FieldOptions& o) {
        out = static_cast<E>(field_detail::EnumFromJson(j, o.enumNames));
    }
    static FieldValue ToValue(E v, const FieldOptions&) { return static_cast<int>(v); }
    static void FromValue(const FieldValue& v, E& out, const FieldOptions& o) {
        out = static_cast<E>(field_detail::EnumFromValue(v, o.enumNames));
    }
};

// Lists: a JSON array of elements, each with its element's traits.
template <class E> struct FieldTraits<std::vector<E>> {
    using Elem = FieldTraits<E>;
    static constexpr FieldKind kind = FieldKind::List;
    static constexpr FieldKind elementKind = Elem::kind;
    static void FromJson(const nlohmann::json& j, std::vector<E>& out, FieldLoadContext& ctx, const FieldOptions& o) {
        if (!j.is_array()) throw FieldError("expected a list, got " + field_detail::Describe(j));
        std::vector<E> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                Elem::FromJson(j[i], items[i], ctx, o);
            } catch (const FieldError& e) {
                throw FieldError(fmt::format("[{}]: {}", i, e.what()));
            }
        }
        out = std::move(items);
    }
    static void Copy(const std::vector<E>& src, std::vector<E>& dst, const CloneMap& map) {
        dst = src;
        if constexpr (requires(const E& s, E& d) { Elem::Copy(s, d, map); })
            for (std::size_t i = 0; i < src.size(); ++i) Elem::Copy(src[i], dst[i], map);
    }
    static FieldValue ToValue(const std::vector<E>& v, const FieldOptions& o) {
        FieldList list;
        list.reserve(v.size());
        for (const E& e : v) list.push_back(Elem::ToValue(e, o));
        return list;
    }
    static void FromValue(const FieldValue& v, std::vector<E>& out, const FieldOptions& o) {
        const FieldList* list = v.As<FieldList>();
        if (!list) field_detail::WrongValue(v, "list");
        std::vector<E> items(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) Elem::FromValue((*list)[i], items[i], o);
        out = std::move(items);
    }
    static std::string RefTypeName() {
        if constexpr (requires { Elem::RefTypeName(); }) return Elem::RefTypeName();
        else return {};
    }
};

}  // namespace engine
