/*
 * Binds the engine's 4x4 matrix to Lua as a value with element, row and column access, products,
 * factory functions and a text form. Row and column numbers coming from scripts pass through Index
 * before they reach the matrix.
 */
#include <stdexcept>

#include <fmt/format.h>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {
namespace {

// Returns the index unchanged so that it can wrap an argument in place. Without it, an index such
// as 4 would go straight to the engine's element access.
int Index(int i) {
    if (i < 0 || i > 3) throw std::out_of_range("matrix row and column indices go from 0 to 3");
    return i;
}

}  // namespace

// A 4x4 matrix, column-major like the engine's. Elements through m:Get(row, col) and
// m:Set(row, col, v), indices 0..3; * with matrices and Vector4.
void Matrix4x4(lua_State* L) {
    using M = engine::Matrix4x4;
    using engine::Vector3;
    using engine::Vector4;
    // The __mul overload depends on the right operand: a matrix gives a matrix and a Vector4 gives
    // a Vector4. The matrix has to be on the left in both.
    script::ClassBuilder<M>(L, "Matrix4x4")
        .Constructor([] { return M(); }, [](Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) { return M(c0, c1, c2, c3); })
        .ReadOnly("inverse", &M::Inverse)
        .ReadOnly("transpose", &M::Transpose)
        .ReadOnly("determinant", &M::Determinant)
        .ReadOnly("isIdentity", &M::IsIdentity)
        .Method("Get", [](const M& m, int r, int c) { return m(Index(r), Index(c)); })
        .Method("Set", [](M& m, int r, int c, float v) { m(Index(r), Index(c)) = v; })
        .Method("GetColumn", [](const M& m, int c) { return m.GetColumn(Index(c)); })
        .Method("GetRow", [](const M& m, int r) { return m.GetRow(Index(r)); })
        .Method("SetColumn", [](M& m, int c, Vector4 v) { m.SetColumn(Index(c), v); })
        .Method("SetRow", [](M& m, int r, Vector4 v) { m.SetRow(Index(r), v); })
        .Method("MultiplyPoint", &M::MultiplyPoint)
        .Method("MultiplyPoint3x4", &M::MultiplyPoint3x4)
        .Method("MultiplyVector", &M::MultiplyVector)
        .Method("GetPosition", &M::GetPosition)
        .Static("TRS", &M::TRS)
        .Static("Translate", &M::Translate)
        .Static("Rotate", &M::Rotate)
        .Static("Scale", &M::Scale)
        .Static("Perspective", &M::Perspective)
        .Static("Ortho", &M::Ortho)
        .StaticReadOnly("identity", &M::identity)
        .StaticReadOnly("zero", &M::zero)
        .Meta("__mul", [](const M& a, const M& b) { return a * b; }, [](const M& a, Vector4 v) { return a * v; })
        .Equality()
        .ToString([](const M& m) {
            std::string out;
            // Writes one line per row although storage is by column, so the identity starts with
            // 1.00000 and three 0.00000 separated by tabs. The last row ends in a newline too.
            for (int r = 0; r < 4; ++r)
                out += fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", m(r, 0), m(r, 1), m(r, 2), m(r, 3));
            return out;
        });
}

}  // namespace host::bind
