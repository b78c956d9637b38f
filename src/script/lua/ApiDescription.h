#pragma once
// ApiDescription: the script surface written out for tools, from the class registry of a
// runtime whose registration lists have run (so it always matches the binary that wrote it).
//
// - LuaLs(): an annotation file for the Lua language server ("---@meta"): every class with
//   its base, fields with their types (read-only and write-only ones say so after "#"),
//   methods as `function C:M(p) end` and static functions as `function C.S(p) end` with
//   ---@param / ---@return, further overloads and constructors as ---@overload, indexers as
//   ---@field [key] type, arithmetic metamethods as ---@operator, enumerations as ---@enum.
// - LuacheckStd(): a luacheck standard, `return { read_globals = {...}, globals = {...} }`:
//   every global of the state (class tables, enumerations, host functions) with its fields,
//   static properties writable unless read-only, and for static properties holding an object
//   of a registered class (ResMgr.Inst) that class's instance members one level down, so a
//   misspelt member or an assignment to a read-only field there is reported.
// Types come from the members' deduced signatures (ScriptType.h); a class or enumeration
// parameter is named by what the registry holds for its C++ type now, "any" / "integer" when
// nothing was registered for it (Unresolved() lists those).
//
// Threading: main thread, after registration.
#include <set>
#include <string>

#include "script/lua/ClassInfo.h"

struct lua_State;

namespace script {

class ClassRegistry;
namespace detail {
struct TypeDesc;
}

class ApiDescription {
public:
    ApiDescription(lua_State* L, const ClassRegistry& classes);

    std::string LuaLs();
    std::string LuacheckStd();

    // A type as the language server writes it: "integer", "Transform?", "string[]",
    // "fun(x: number): boolean".
    std::string TypeName(const detail::TypeDesc* t);
    // The script type of a property (deduced or from its reflection-table field).
    std::string PropertyType(const detail::MemberInfo& m);
    // C++ types met in signatures for which no class or enumeration is registered.
    const std::set<std::string>& Unresolved() const { return _unresolved; }

private:
    lua_State* _L;
    const ClassRegistry& _classes;
    std::set<std::string> _unresolved;
};

}  // namespace script
