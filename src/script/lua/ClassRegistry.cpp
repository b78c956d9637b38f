// Class tables, metatables and the object cache. The metamethods here are plain C frames: they
// may raise Lua errors directly, and call into C++ only through functions that report failure
// by return value.
#include "script/lua/ClassRegistry.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/core/Object.h"
#include "script/lua/Stack.h"

namespace script {
namespace {

using detail::ClassInfo;
using detail::ObjectBox;
using detail::PropertyInfo;

// Key of the member being accessed, for messages.
const char* KeyText(lua_State* L, int index) {
    // A string key is used in place; other keys go through luaL_tolstring, which pushes the text
    // and so keeps the returned pointer valid until the error is raised. Because of that push,
    // callers pass absolute indices.
    if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
    return luaL_tolstring(L, index, nullptr);
}

int DestroyedError(lua_State* L, const ClassInfo* cls, int key) {
    return luaL_error(L, "cannot access '%s.%s': the object has been destroyed", cls->name.c_str(), KeyText(L, key));
}

int UnknownMember(lua_State* L, const ClassInfo* cls, int key) {
    return luaL_error(L, "'%s' has no member '%s'", cls->name.c_str(), KeyText(L, key));
}

// Closures made with class info carry it as upvalue 2, and upvalue 1 is the lookup table where
// there is one. The pointer is raw, so the ClassInfo must stay at the same address while scripts
// can reach these closures.
const ClassInfo* UpvalueClass(lua_State* L) {
    return static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
}

// Expects the key at index 2. The test is on the Lua type, so with indexNumbersOnly the key 1
// reaches the indexer but the string "1" does not. A `ref` of -1 means that the class has no such
// accessor.
bool UsesIndexer(lua_State* L, const ClassInfo* cls, int ref) {
    return ref >= 0 && (!cls->indexNumbersOnly || lua_type(L, 2) == LUA_TNUMBER);
}

// Not a member: o[k] through the class's indexer, when it has one for this key.
int IndexFallback(lua_State* L, const ClassInfo* cls) {
    if (!UsesIndexer(L, cls, cls->indexGetRef)) return UnknownMember(L, cls, 2);
    // Drops the failed lookup result, leaving (o, k). Inserting the getter at 1 gives (getter, o,
    // k), the layout lua_call needs for two arguments.
    lua_settop(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->indexGetRef);
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

int NewIndexFallback(lua_State* L, const ClassInfo* cls) {
    if (!UsesIndexer(L, cls, cls->indexSetRef)) {
        // Separates two failures. On a class with a number-only getter and no setter, l[1] = 5
        // reports a read-only indexer, while l.foo = 5 is an unknown member because "foo" would
        // not reach the getter either.
        if (UsesIndexer(L, cls, cls->indexGetRef))
            return luaL_error(L, "cannot set '%s[%s]': the indexer is read-only", cls->name.c_str(), KeyText(L, 2));
        return UnknownMember(L, cls, 2);
    }
    lua_settop(L, 3);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->indexSetRef);
    lua_insert(L, 1);
    lua_call(L, 3, 0);
    return 0;
}

// Reads members[key] (upvalue 1) for the value at 1, whose payload is `self`.
int IndexMember(lua_State* L, const ClassInfo* cls, void* self) {
    int t = lua_type(L, -1);
    if (t == LUA_TFUNCTION) return 1;
    if (t == LUA_TLIGHTUSERDATA) {
        auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
        // Popping the entry leaves just the original arguments for the accessor. `p` stays usable
        // because light userdata is a bare pointer that Lua does not own.
        lua_pop(L, 1);
        if (!p->get) return luaL_error(L, "'%s.%s' is write-only", cls->name.c_str(), p->name.c_str());
        int n = p->get(L, p, self);
        // A negative count means the accessor failed and left an error pending. It is raised here,
        // once the accessor has returned, so that the jump out does not skip destructors in its
        // frame.
        return n >= 0 ? n : detail::RaisePending(L);
    }
    return IndexFallback(L, cls);
}

// The assignment counterpart of IndexMember, with the same entry on top of the stack and the new
// value at index 3. Methods are refused explicitly; otherwise they would fall through to the
// indexer or be reported as unknown.
int NewIndexMember(lua_State* L, const ClassInfo* cls, void* self) {
    int t = lua_type(L, -1);
    if (t == LUA_TLIGHTUSERDATA) {
        auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (!p->set) return luaL_error(L, "cannot set '%s.%s': the property is read-only", cls->name.c_str(), p->name.c_str());
        return p->set(L, p, self, 3) >= 0 ? 0 : detail::RaisePending(L);
    }
    if (t == LUA_TFUNCTION) return luaL_error(L, "cannot assign to method '%s.%s'", cls->name.c_str(), KeyText(L, 2));
    return NewIndexFallback(L, cls);
}

// The member is looked up first, but the object's liveness is checked before the result is used. A
// destroyed object therefore raises the destroyed error even for methods and for names that do not
// exist.
int ObjectIndex(lua_State* L) {
    ObjectBox* b = detail::ToObjectBox(L, 1);
    if (!b) return luaL_error(L, "bad self for member access");
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    engine::Object* o = b->ref.Get();
    if (!o) return DestroyedError(L, b->cls, 2);
    return IndexMember(L, b->cls, o);
}

int ObjectNewIndex(lua_State* L) {
    ObjectBox* b = detail::ToObjectBox(L, 1);
    if (!b) return luaL_error(L, "bad self for member access");
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    engine::Object* o = b->ref.Get();
    if (!o) return DestroyedError(L, b->cls, 2);
    return NewIndexMember(L, b->cls, o);
}

// Unlike member access, this accepts a destroyed object, so scripts can still print a stale
// handle. A live Button with instance id 12 gives "Button: 12".
int ObjectToString(lua_State* L) {
    ObjectBox* b = detail::ToObjectBox(L, 1);
    if (!b) return luaL_error(L, "bad self for tostring");
    engine::Object* o = b->ref.Get();
    if (o) lua_pushfstring(L, "%s: %d", b->cls->name.c_str(), o->GetInstanceID());
    else lua_pushfstring(L, "%s: destroyed", b->cls->name.c_str());
    return 1;
}

int ObjectGc(lua_State* L) {
    ObjectBox* b = detail::ToObjectBox(L, 1);
    if (!b) return 0;
    if (b->owned) {
        // Cleared before the delete, so a second run on the same box finds nothing to delete.
        b->owned = false;
        // Get() yields null once the object is destroyed, which would leave the memory of an owned
        // object unreleased; GetEvenIfDestroyed() still returns the pointer.
        delete b->ref.GetEvenIfDestroyed();  // virtual destructor; never throws
    }
    // Lua frees the userdata block without running C++ destructors, so the shared reference has to
    // be dropped by hand here.
    b->keep.reset();
    return 0;
}

// Returns the payload address inside the userdata, so a property write changes the script's value
// in place. Callers need no null check, because luaL_error does not return.
void* ValueSelf(lua_State* L, const ClassInfo* cls) {
    void* p = lua_touserdata(L, 1);
    // The order of the tests matters: light userdata has a raw length of 0 and fails the size
    // test, so the magic is read only from a full block of the expected size.
    if (!p || lua_rawlen(L, 1) != cls->valueSize || *static_cast<std::uint32_t*>(p) != cls->valueMagic) {
        luaL_error(L, "bad self for member access of '%s'", cls->name.c_str());
        return nullptr;
    }
    // The payload follows the magic at the value's own alignment; every ValueBox<V> has it at
    // the offset of `value`, which the property accessors expect.
    return static_cast<char*>(p) + cls->valueOffset;
}

int ValueIndex(lua_State* L) {
    // A value box stores a magic number but no class pointer, so the class comes from the closure
    // rather than from the value, as it does for objects.
    const ClassInfo* cls = UpvalueClass(L);
    void* self = ValueSelf(L, cls);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return IndexMember(L, cls, self);
}

int ValueNewIndex(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    void* self = ValueSelf(L, cls);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return NewIndexMember(L, cls, self);
}

// Class tables: static functions are raw fields; static properties live in the statics table.
int ClassIndex(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return UnknownMember(L, cls, 2);
    return IndexMember(L, cls, nullptr);
}

// A key that is absent from the class table and is not a static property raises an error, so plain
// assignment cannot add new fields to a class.
int ClassNewIndex(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return UnknownMember(L, cls, 2);
    return NewIndexMember(L, cls, nullptr);
}

// The default __call of each class table, in place until ClassBuilder::Constructor() overwrites
// it.
int ClassCallRefused(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    return luaL_error(L, "'%s' cannot be created from scripts", cls->name.c_str());
}

int IsNull(lua_State* L) {
    // LUA_TNONE is below LUA_TNIL, so IsNull() without an argument is true, like IsNull(nil).
    // Other values are true only when they are handles whose object is gone; numbers, strings and
    // tables give false.
    if (lua_type(L, 1) <= LUA_TNIL) {
        lua_pushboolean(L, 1);
    } else {
        ObjectBox* b = detail::ToObjectBox(L, 1);
        lua_pushboolean(L, b && !b->ref.Get());
    }
    return 1;
}

// Copies every entry of table `from` into table `to` (both absolute indices).
void CopyTable(lua_State* L, int from, int to, bool functionsOnly) {
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        if (!functionsOnly || lua_type(L, -1) == LUA_TFUNCTION) {
            // lua_next needs the key left on the stack to continue. Duplicating it turns (key,
            // value) into (key, key, value), and the raw set consumes the upper two.
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, to);
        } else {
            lua_pop(L, 1);
        }
    }
}

// Pops `upvalues` values from the stack into the closure, so they must be pushed immediately
// before the call, upvalue 1 first. `table` must be an absolute index.
void SetFunction(lua_State* L, int table, const char* name, lua_CFunction f, int upvalues) {
    lua_pushcclosure(L, f, upvalues);
    lua_setfield(L, table, name);
}

}  // namespace

ClassRegistry::ClassRegistry(lua_State* L) : _L(L) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    // Weak values keep the cache from holding handles alive. Lua clears such an entry before it
    // runs the finalizer, so a box being collected is not handed out again.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    _cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_register(L, "IsNull", &IsNull);
}

ClassRegistry::~ClassRegistry() = default;

const detail::ClassInfo* ClassRegistry::FindByName(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

const detail::EnumInfo* ClassRegistry::FindEnum(int typeId) const {
    // Type ids start at 1. Returning early also keeps an enum stored with id 0 from matching a
    // lookup for an unknown type.
    if (typeId <= 0) return nullptr;
    for (const auto& e : _enums)
        if (e.typeId == typeId) return &e;
    return nullptr;
}

// Builds the class's tables as copies of the base's, so lookup is a single raw get at any depth.
// The price is that members or indexers added to the base afterwards do not reach this class.
detail::ClassInfo& ClassRegistry::Create(std::string name, int typeId, const detail::ClassInfo* base,
                                         detail::ClassKind kind, std::size_t valueSize,
                                         std::size_t valueOffset) {
    // Both checks run before any Lua table is made, so a duplicate leaves the stack and the
    // registry untouched.
    if (Find(typeId)) throw std::logic_error("class '" + name + "' is registered twice");
    if (FindByName(name)) throw std::logic_error("a class named '" + name + "' already exists");
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->typeId = typeId;
    info->base = base;
    info->kind = kind;
    if (kind == detail::ClassKind::Value) {
        // The type id makes the magic distinct per class: id 5 gives 0x76000005. Two value types
        // of equal size are still told apart.
        info->valueMagic = detail::kValueMagicBase + static_cast<std::uint32_t>(typeId);
        info->valueSize = valueSize;
        info->valueOffset = valueOffset;
    }
    if (base) {
        info->ancestry = base->ancestry;
        info->indexGetRef = base->indexGetRef;
        info->indexSetRef = base->indexSetRef;
        info->indexNumbersOnly = base->indexNumbersOnly;
    }
    // For type id 70 the word is 70 >> 6 = 1 and the bit is 70 & 63 = 6, so the set grows to two
    // words. IsA() does the same split.
    std::size_t word = static_cast<std::size_t>(typeId) >> 6;
    if (info->ancestry.size() <= word) info->ancestry.resize(word + 1, 0);
    info->ancestry[word] |= std::uint64_t{1} << (typeId & 63);

    // The tables start at the size of what the bases put in them, so copying those in does
    // not grow them step by step.
    int memberSlots = 0, staticSlots = 0, classSlots = 0;
    // Each ClassInfo lists only its own members, so the whole chain is walked. A name overridden
    // along the way counts twice, which is harmless because the totals are only size hints.
    for (const ClassInfo* k = base; k; k = k->base)
        for (const detail::MemberInfo& m : k->members) {
            if (m.kind == detail::MemberKind::Method || m.kind == detail::MemberKind::Property) ++memberSlots;
            else if (m.kind == detail::MemberKind::StaticProperty) ++staticSlots;
            else if (m.kind == detail::MemberKind::Static) ++classSlots;
        }
    lua_State* L = _L;
    int top = lua_gettop(L);
    lua_createtable(L, 0, memberSlots);  // members
    int members = lua_gettop(L);
    lua_createtable(L, 0, staticSlots);  // statics
    int statics = lua_gettop(L);
    lua_createtable(L, 0, classSlots);  // class table
    int classTable = lua_gettop(L);
    if (base) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, base->membersRef);
        CopyTable(L, lua_gettop(L), members, false);
        lua_rawgeti(L, LUA_REGISTRYINDEX, base->staticsRef);
        CopyTable(L, lua_gettop(L), statics, false);
        lua_rawgeti(L, LUA_REGISTRYINDEX, base->classTableRef);
        // Only functions are copied, which leaves out nested classes and enums that Publish()
        // stored in the base's class table: Base.Inner does not become Derived.Inner. The base's
        // metatable is not copied either, so operators are not inherited.
        CopyTable(L, lua_gettop(L), classTable, true);
        lua_settop(L, classTable);
    }

    // Instance metatable.
    lua_createtable(L, 0, 6);
    int meta = lua_gettop(L);
    bool object = kind == detail::ClassKind::Object;
    lua_pushvalue(L, members);
    lua_pushlightuserdata(L, info.get());
    SetFunction(L, meta, "__index", object ? &ObjectIndex : &ValueIndex, 2);
    lua_pushvalue(L, members);
    lua_pushlightuserdata(L, info.get());
    SetFunction(L, meta, "__newindex", object ? &ObjectNewIndex : &ValueNewIndex, 2);
    // Value boxes go without a finalizer because ClassBuilder accepts only trivially copyable
    // value types.
    if (object) {
        SetFunction(L, meta, "__tostring", &ObjectToString, 0);
        SetFunction(L, meta, "__gc", &ObjectGc, 0);
    }
    lua_pushstring(L, info->name.c_str());
    lua_setfield(L, meta, "__name");
    lua_pushstring(L, info->name.c_str());
    lua_setfield(L, meta, "__metatable");  // scripts cannot swap or reuse it

    // Class table metatable.
    lua_createtable(L, 0, 3);
    int classMeta = lua_gettop(L);
    lua_pushvalue(L, statics);
    lua_pushlightuserdata(L, info.get());
    SetFunction(L, classMeta, "__index", &ClassIndex, 2);
    lua_pushvalue(L, statics);
    lua_pushlightuserdata(L, info.get());
    SetFunction(L, classMeta, "__newindex", &ClassNewIndex, 2);
    // A placeholder for upvalue 1, so that the class info lands in upvalue 2, where UpvalueClass()
    // reads it.
    lua_pushnil(L);
    lua_pushlightuserdata(L, info.get());
    SetFunction(L, classMeta, "__call", &ClassCallRefused, 2);
    lua_setmetatable(L, classTable);

    // From here the stack is unwound from the top: metatable, class table, statics, members. Each
    // luaL_ref pops one, so these steps must keep the reverse order of creation.
    info->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);  // pops meta
    lua_pushvalue(L, classTable);
    info->classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    Publish(info->name);  // pops class table
    info->staticsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    info->membersRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);

    if (_byTypeId.size() <= static_cast<std::size_t>(typeId)) _byTypeId.resize(typeId + 1, nullptr);
    _byTypeId[typeId] = info.get();
    _byName.emplace(info->name, info.get());
    // Moving the unique_ptr does not move the ClassInfo, so the raw pointers already stored in
    // closures and both lookup tables remain valid.
    _classes.push_back(std::move(info));
    return *_classes.back();
}

// Pops the value on top of the stack and stores it under `name`. "Outer.Inner" splits at the last
// dot, index 5: "Outer" is looked up as a class, then as a global table, and "Inner" starts at
// offset 6.
void ClassRegistry::Publish(const std::string& name) {
    lua_State* L = _L;
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        lua_setglobal(L, name.c_str());
        return;
    }
    const ClassInfo* outer = FindByName(std::string_view(name).substr(0, dot));
    if (outer) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, outer->classTableRef);
    } else {
        lua_pushglobaltable(L);
        lua_getfield(L, -1, name.substr(0, dot).c_str());
        lua_remove(L, -2);
        if (lua_type(L, -1) != LUA_TTABLE) {
            // Removes both the failed lookup and the value to be published, so the stack is
            // balanced when the exception leaves.
            lua_pop(L, 2);
            throw std::logic_error("outer class of '" + name + "' is not registered");
        }
    }
    lua_insert(L, -2);
    lua_pushstring(L, name.c_str() + dot + 1);
    lua_insert(L, -2);
    // A raw set is required: an ordinary one would call the outer class's __newindex, and
    // ClassNewIndex refuses unknown names.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void ClassRegistry::RegisterEnum(const std::string& name, const std::vector<std::pair<std::string, long long>>& values,
                                 int typeId) {
    lua_createtable(_L, 0, static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
        lua_pushinteger(_L, static_cast<lua_Integer>(value));
        lua_setfield(_L, -2, key.c_str());
    }
    Publish(name);
    _enums.push_back({name, values, typeId});
}

// Leaves exactly one value on the stack: nil, the cached handle or a new one. Reusing the handle
// makes two pushes of one object equal in Lua and usable as the same table key. On a cache hit
// `fallback` and `owned` have no effect.
void ClassRegistry::PushObject(lua_State* L, engine::Object* o, const detail::ClassInfo* fallback, bool owned) {
    if (!o) {
        lua_pushnil(L);
        return;
    }
    std::uint32_t slot = o->Slot();
    lua_Integer key = static_cast<lua_Integer>(slot) + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, _cacheRef);
    if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
        ObjectBox* b = detail::ToObjectBox(L, -1);
        // The cache is keyed by slot, so the entry must also be checked to refer to this very
        // object; a mismatch is treated as a miss and overwritten below.
        if (b && b->ref.GetEvenIfDestroyed() == o) {
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    // typeid(*o) gives the dynamic type, so an object passed through a base pointer still gets its
    // own class when that is registered. Otherwise the caller's `fallback` is used, without a
    // search for a nearer base.
    const ClassInfo* cls = Find(detail::FindTypeId(typeid(*o)));
    if (!cls) cls = fallback;
    if (!cls) {
        lua_pop(L, 1);
        throw std::runtime_error(std::string("no script class is registered for ") + o->TypeName());
    }
    auto* b = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    // lua_newuserdata returns raw memory. The box is constructed and filled before the metatable
    // is attached, so ObjectGc cannot meet an uninitialised one.
    new (b) ObjectBox();
    b->ref.Reset(o);
    b->cls = cls;
    b->owned = owned;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    // The stack is (cache, box, box): the raw set consumes the copy, and removing the cache leaves
    // the box as the result.
    lua_rawseti(L, -3, key);
    lua_remove(L, -2);
}

void ClassRegistry::PushShared(lua_State* L, std::shared_ptr<engine::Object> o, const detail::ClassInfo* fallback) {
    PushObject(L, o.get(), fallback);
    // A cached handle may already hold a share, which is then kept, and the one passed in is
    // released on return. A null pointer has pushed nil, so there is no box to store it in.
    if (ObjectBox* b = detail::ToObjectBox(L, -1); b && !b->keep) b->keep = std::move(o);
}

}  // namespace script
