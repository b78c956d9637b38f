#pragma once
// Which C++ types cross into scripts as value types: copied into their own userdata with
// fields and arithmetic metamethods, never shared with the host. A type opts in by
// specialising IsValueType; the engine's math types are declared here. A value type must be
// trivially copyable (its boxes have no finaliser).
#include <type_traits>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace script {

template <class T>
struct IsValueType : std::false_type {};

#define GH_SCRIPT_VALUE_TYPE(T) \
    template <>                 \
    struct IsValueType<T> : std::true_type {}

GH_SCRIPT_VALUE_TYPE(engine::Vector2);
GH_SCRIPT_VALUE_TYPE(engine::Vector3);
GH_SCRIPT_VALUE_TYPE(engine::Vector4);
GH_SCRIPT_VALUE_TYPE(engine::Quaternion);
GH_SCRIPT_VALUE_TYPE(engine::Color);
GH_SCRIPT_VALUE_TYPE(engine::Color32);
GH_SCRIPT_VALUE_TYPE(engine::Rect);
GH_SCRIPT_VALUE_TYPE(engine::Bounds);
GH_SCRIPT_VALUE_TYPE(engine::Ray);
GH_SCRIPT_VALUE_TYPE(engine::Plane);
GH_SCRIPT_VALUE_TYPE(engine::Matrix4x4);

template <class T>
concept ValueType = IsValueType<std::remove_cvref_t<T>>::value;

}  // namespace script
