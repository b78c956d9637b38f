#pragma once
// FieldProperty: script properties for the serialized fields of a component type, straight
// from the engine's reflection table (TypeRegistry / FieldInfo), so a field that templates
// carry needs no second, hand-written binding.
//
// A field reads and writes through its FieldInfo, as template loads and Instantiate do:
// numbers, booleans and strings as themselves, enums as integers, vectors, quaternions and
// colours as their value classes, object references as handles (nil when unset or destroyed),
// assets as handles held while scripts hold them, lists as fresh Lua sequences (assigning a
// sequence replaces the whole list). A value of the wrong kind is a script error naming the
// field; the component keeps its old value.
//
// Threading: main thread, during registration and script calls.
#include <initializer_list>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "script/lua/ClassInfo.h"

struct lua_State;

namespace engine {
class FieldInfo;
}

namespace script::detail {

// Binds the fields of `type`'s own reflection table (its base types' fields belong to their
// classes) onto `cls`, recording each as a member. Skips fields bound already and those in
// `except`; throws std::logic_error for a type without a table or a field with no script form.
void BindSerializedFields(lua_State* L, ClassInfo& cls, const std::type_info& type,
                          std::initializer_list<const char*> except);

// Whether a field of this kind (and element kind, for lists) crosses into scripts.
bool FieldHasScriptForm(lua_State* L, const engine::FieldInfo& field);

}  // namespace script::detail
