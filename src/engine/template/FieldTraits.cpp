/*
 * Converts JSON and script values to field values and refuses bad ones with FieldError. JSON
 * enters through the FromJson functions and script values through FromValue; both lean on the
 * helpers in field_detail for range checks and message text. Scalar outputs are written only after
 * the checks pass, so a refused value leaves the field as it was. Messages describe the value
 * alone, since the place is added by callers.
 */
#include "engine/template/FieldTraits.h"

#include <cmath>
#include <limits>

namespace engine {

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vector2: return "Vector2";
        case FieldKind::Vector3: return "Vector3";
        case FieldKind::Vector4: return "Vector4";
        case FieldKind::Quaternion: return "Quaternion";
        case FieldKind::Color: return "Color";
        case FieldKind::Enum: return "enum";
        case FieldKind::GameObjectRef: return "GameObject reference";
        case FieldKind::ComponentRef: return "component reference";
        case FieldKind::AssetRef: return "asset reference";
        case FieldKind::List: return "list";
        case FieldKind::Record: return "record";
    }
    // Reached only by a number cast to FieldKind that matches no enumerator.
    return "?";
}

namespace field_detail {

std::string Describe(const nlohmann::json& j) {
    std::string text = j.dump();
    // Keeps the JSON text within 40 characters, 37 plus the dots, so a large object can't flood
    // the message.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return fmt::format("{} {}", j.type_name(), text);
}

float Number(const nlohmann::json& j) {
    if (!j.is_number()) throw FieldError("expected a number, got " + Describe(j));
    double d = j.get<double>();
    // The limit is tested as a double: 1e39 is finite there but too large for a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw FieldError("number out of range: " + Describe(j));
    return static_cast<float>(d);
}

// Checks the array's length only; its elements may still be of any type. Equal bounds print as
// "3", different ones as "3 to 4".
void ExpectArray(const nlohmann::json& j, std::size_t minSize, std::size_t maxSize, const char* what) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) {
        std::string count = minSize == maxSize ? std::to_string(minSize) : fmt::format("{} to {}", minSize, maxSize);
        throw FieldError(fmt::format("expected a {} as an array of {} numbers, got {}", what, count, Describe(j)));
    }
}

// Throws on every call, so callers such as EnumFromValue need no return after it.
void WrongValue(const FieldValue& v, const char* expected) {
    throw FieldError(fmt::format("expected a {} value, got {}", expected, v.KindName()));
}

static int CheckedInt(double d, const nlohmann::json& j) {
    // NaN differs from its own floor and infinity fails the range test, so the cast below sees
    // only whole numbers that fit. 3.0 passes, 3.5 does not.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        throw FieldError("expected a 32-bit integer, got " + Describe(j));
    return static_cast<int>(d);
}

int EnumFromJson(const nlohmann::json& j, const EnumNames* names) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (names)
            for (const auto& [n, v] : *names)
                if (n == s) return v;
        throw FieldError(fmt::format("unknown value name '{}'", s));
    }
    // A number is taken without looking it up in names, so a value with no name is accepted.
    if (j.is_number()) return CheckedInt(j.get<double>(), j);
    throw FieldError("expected an enum value (a number or a name), got " + Describe(j));
}

int EnumFromValue(const FieldValue& v, const EnumNames* names) {
    if (auto i = v.As<int>()) return *i;
    if (auto s = v.As<std::string>()) {
        if (names)
            for (const auto& [n, val] : *names)
                if (n == *s) return val;
        throw FieldError(fmt::format("unknown value name '{}'", *s));
    }
    WrongValue(v, "enum");
}

}  // namespace field_detail

void FieldTraits<int>::FromJson(const nlohmann::json& j, int& out, FieldLoadContext&, const FieldOptions&) {
    if (!j.is_number()) throw FieldError("expected an integer, got " + field_detail::Describe(j));
    // Must come before the signed branch, because the library's is_number_integer is true for
    // unsigned values too. Read as signed, 18446744073709551615 would turn into -1 and pass the
    // range test.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw FieldError("expected a 32-bit integer, got " + field_detail::Describe(j));
        out = static_cast<int>(u);
        return;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw FieldError("expected a 32-bit integer, got " + field_detail::Describe(j));
        out = static_cast<int>(v);
        return;
    }
    // Only floating-point JSON gets here: 2.0 gives 2, while 2.5 and 3e9 are refused.
    out = field_detail::CheckedInt(j.get<double>(), j);
}

void FieldTraits<int>::FromValue(const FieldValue& v, int& out, const FieldOptions&) {
    if (auto i = v.As<int>()) out = *i;
    else if (auto f = v.As<float>()) {
        // 2147483520 is the largest float below 2^31; the next one up, 2147483648, would overflow
        // the cast. NaN fails the floor comparison.
        if (*f != std::floor(*f) || std::fabs(*f) > 2147483520.0f) throw FieldError("expected an integer value");
        out = static_cast<int>(*f);
    } else field_detail::WrongValue(v, "int");
}

void FieldTraits<float>::FromValue(const FieldValue& v, float& out, const FieldOptions&) {
    // An int is accepted as well, but beyond 2^24 it may round: 16777217 becomes 16777216.
    if (auto f = v.As<float>()) out = *f;
    else if (auto i = v.As<int>()) out = static_cast<float>(*i);
    else field_detail::WrongValue(v, "float");
}

}  // namespace engine
