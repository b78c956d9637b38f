/*
 * Exposes engine::Vector3 to Lua as the script class "Vector3", built by one chain of ClassBuilder
 * calls on the given state. Fields, getters, statics and constants are bound by pointers to the
 * engine's own members, while lambdas serve where a call has to be shaped for scripts: constructor
 * forms, operators, in-place changes and text.
 */
#include "script/lua/Vector3Binding.h"

#include <fmt/format.h>

#include "script/lua/ClassBuilder.h"

namespace script {

// The builder is a temporary that lives until the chain's closing semicolon, so a new member goes
// inside the chain.
void RegisterVector3(lua_State* L) {
    using engine::Vector3;
    // "normalized" is a getter, whereas Normalize and Set take a non-const reference and write to
    // the vector itself. __mul has one lambda for each operand order, for v * 2 and 2 * v; __div
    // takes only vector / number. Text keeps two decimals: (1, 2.5, 0.126) prints as "(1.00, 2.50,
    // 0.13)", so unequal vectors can look alike.
    ClassBuilder<Vector3>(L, "Vector3")
        .Constructor([] { return Vector3(); }, [](float x, float y) { return Vector3(x, y); },
                     [](float x, float y, float z) { return Vector3(x, y, z); })
        .Property("x", &Vector3::x, &Vector3::x)
        .Property("y", &Vector3::y, &Vector3::y)
        .Property("z", &Vector3::z, &Vector3::z)
        .ReadOnly("magnitude", &Vector3::Magnitude)
        .ReadOnly("sqrMagnitude", &Vector3::SqrMagnitude)
        .ReadOnly("normalized", &Vector3::Normalized)
        .Method("Normalize", [](Vector3& v) { v.Normalize(); })
        .Method("Set", [](Vector3& v, float x, float y, float z) { v = Vector3(x, y, z); })
        .Static("Dot", &Vector3::Dot)
        .Static("Cross", &Vector3::Cross)
        .Static("Distance", &Vector3::Distance)
        .Static("Scale", &Vector3::Scale)
        .Static("Min", &Vector3::Min)
        .Static("Max", &Vector3::Max)
        .Static("Lerp", &Vector3::Lerp)
        .Static("LerpUnclamped", &Vector3::LerpUnclamped)
        .Static("Angle", &Vector3::Angle)
        .Static("Project", &Vector3::Project)
        .Static("ProjectOnPlane", &Vector3::ProjectOnPlane)
        .Static("Reflect", &Vector3::Reflect)
        .Static("ClampMagnitude", &Vector3::ClampMagnitude)
        .Static("MoveTowards", &Vector3::MoveTowards)
        .StaticReadOnly("zero", &Vector3::zero)
        .StaticReadOnly("one", &Vector3::one)
        .StaticReadOnly("up", &Vector3::up)
        .StaticReadOnly("down", &Vector3::down)
        .StaticReadOnly("left", &Vector3::left)
        .StaticReadOnly("right", &Vector3::right)
        .StaticReadOnly("forward", &Vector3::forward)
        .StaticReadOnly("back", &Vector3::back)
        .Meta("__add", [](const Vector3& a, const Vector3& b) { return a + b; })
        .Meta("__sub", [](const Vector3& a, const Vector3& b) { return a - b; })
        .Meta("__mul", [](const Vector3& a, float s) { return a * s; }, [](float s, const Vector3& a) { return s * a; })
        .Meta("__div", [](const Vector3& a, float s) { return a / s; })
        .Meta("__unm", [](const Vector3& a) { return -a; })
        .Equality()
        .ToString([](const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); });
}

}  // namespace script
