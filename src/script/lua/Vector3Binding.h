#pragma once
// The script class Vector3: the reference binding of a value type. Vector3(x, y, z) (and the
// 0- and 2-argument forms), fields x y z, magnitude, sqrMagnitude, normalized, the engine's
// static helpers and constants, and + - * / unary minus, ==, tostring.
struct lua_State;

namespace script {

void RegisterVector3(lua_State* L);

}  // namespace script
