#pragma once
// ClassInfo: what the binding knows about one script-visible class in one runtime, plus the
// userdata layouts that carry engine objects and value types into Lua.
//
// Type ids are process-wide small integers, one per C++ type, handed out on first use. Each
// ClassInfo holds a bit set of the ids of itself and all its bases, so "is this userdata a T
// or derived from T" is one word test, whatever the depth of the hierarchy.
//
// Userdata are recognised by size and a magic word at offset 0: only C++ code creates full
// userdata, and no other userdata in the process has these sizes and magics.
//
// Each class also lists its own members (MemberInfo) with their script-facing types, for the
// API descriptions (editor annotations, linter standards). The entries point at constant type
// descriptions (ScriptType.h), so keeping them costs a name and a few pointers per member.
//
// Threading: main thread only, like the Lua state.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/ObjectRef.h"

struct lua_State;

namespace engine {
class FieldInfo;
}

namespace script::detail {

struct TypeDesc;
struct Signature;

// Registers `type` on first sight and returns its id; ids start at 1.
int NewTypeId(const std::type_info& type);
// The id of a type seen before, or 0.
int FindTypeId(const std::type_info& type);

template <class T>
int TypeIdOf() {
    static const int id = NewTypeId(typeid(T));
    return id;
}

enum class ClassKind { Object, Value };

enum class MemberKind : std::uint8_t {
    Method,          // o:Name(...)
    Static,          // Class.Name(...)
    Property,        // o.name
    StaticProperty,  // Class.name
    Constructor,     // Class(...)
    Indexer,         // o[key]
    Operator,        // a metamethod: name is the event ("__add")
};

struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Method;
    bool readable = false;                     // properties and indexers
    bool writable = false;
    const TypeDesc* type = nullptr;            // properties: the value; indexers: the element
    const TypeDesc* keyType = nullptr;         // indexers
    const Signature* const* overloads = nullptr;  // callables, one signature per overload
    std::uint8_t overloadCount = 0;
    const engine::FieldInfo* field = nullptr;  // a property bound from the reflection table
    std::vector<const char*> paramNames;       // given by the binding, by position; may be short
};

// Whether two members occupy the same name in the same table (the later one replaces the
// earlier): instance members share one table, static functions and properties the class table.
inline bool SameSlot(const MemberInfo& a, const MemberInfo& b) {
    auto side = [](MemberKind k) {
        switch (k) {
            case MemberKind::Method:
            case MemberKind::Property: return 0;
            case MemberKind::Static:
            case MemberKind::StaticProperty: return 1;
            default: return static_cast<int>(k);
        }
    };
    return side(a.kind) == side(b.kind) && a.name == b.name;
}

struct ClassInfo {
    std::string name;                // script-visible name, "Outer.Inner" for nested classes
    int typeId = 0;
    const ClassInfo* base = nullptr;
    ClassKind kind = ClassKind::Object;
    bool constructible = false;
    std::uint32_t valueMagic = 0;    // value types: the magic of their boxes
    std::size_t valueSize = 0;       // value types: the size of their boxes
    std::size_t valueOffset = 0;     // value types: where the payload starts in a box
    std::vector<std::uint64_t> ancestry;  // bit per type id: this class and every base
    // Registry references of the class's Lua tables.
    int metatableRef = -1;   // instance metatable
    int membersRef = -1;     // instance members: name -> function | light userdata PropertyInfo
    int classTableRef = -1;  // the global (or nested) class table: static functions
    int staticsRef = -1;     // static properties: name -> light userdata PropertyInfo
    // Optional indexer, consulted only for keys that are not member names: o[k] calls the
    // getter (o, k), o[k] = v the setter (o, k, v). With indexNumbersOnly, string keys still
    // report an unknown member instead of reaching the indexer.
    int indexGetRef = -1;
    int indexSetRef = -1;
    bool indexNumbersOnly = true;
    // Members declared by this class (base members are the base's), in registration order. A
    // later entry of the same name and side replaces an earlier one, as in the Lua tables.
    std::vector<MemberInfo> members;

    bool IsA(int id) const {
        std::size_t word = static_cast<std::size_t>(id) >> 6;
        return word < ancestry.size() && ((ancestry[word] >> (id & 63)) & 1u) != 0;
    }
};

// A script's handle on an engine object. One per live object and runtime (see ClassRegistry).
struct ObjectBox {
    static constexpr std::uint32_t kMagic = 0x6f626a31u;
    std::uint32_t magic = kMagic;
    bool owned = false;  // the script side created it and deletes it when collected
    engine::ObjectRef<engine::Object> ref;
    const ClassInfo* cls = nullptr;
    // A share of an object owned through shared_ptr (a downloaded texture, a bundle handed to
    // scripts): kept while scripts hold the handle, released when it is collected.
    std::shared_ptr<engine::Object> keep;
};

inline constexpr std::uint32_t kValueMagicBase = 0x76000000u;

template <class V>
struct ValueBox {
    std::uint32_t magic;
    V value;
};

}  // namespace script::detail
