#pragma once
// FieldValue: one serialized field's value in a type-neutral form, for code that reaches
// fields by name (the script binding, tools, tests). Object references travel as Object*
// (a GameObject or a Component, null when unset or missing), asset references as the shared
// asset, enums as their int value, lists and records as nested FieldValues.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/asset/Asset.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct FieldValue;
using FieldList = std::vector<FieldValue>;
// A record's members in declaration order.
using FieldRecord = std::vector<std::pair<std::string, FieldValue>>;

using FieldVariant = std::variant<std::monostate, bool, int, float, std::string, Vector2, Vector3, Vector4,
                                  Quaternion, Color, Object*, AssetPtr, FieldList, FieldRecord>;

struct FieldValue : FieldVariant {
    using FieldVariant::FieldVariant;
    FieldValue() = default;

    template <class T> bool Is() const { return std::holds_alternative<T>(*this); }
    template <class T> const T* As() const { return std::get_if<T>(this); }
    // The held alternative's name, for error messages ("float", "Vector3", "list"...).
    const char* KindName() const;
};

}  // namespace engine
