// Type ids, argument descriptions and the error texts of bound calls.
#include "script/lua/Binding.h"

#include <typeindex>
#include <unordered_map>

namespace script::detail {
namespace {

// Ids are handed out from 1 upwards, which leaves 0 free as the "not registered" answer of
// FindTypeId.
struct TypeIds {
    std::unordered_map<std::type_index, int> ids;
    int next = 1;
};

TypeIds& Ids() {
    static TypeIds* t = new TypeIds();  // never destroyed: used from static destructors too
    return *t;
}

// The message outlives the call that set it, so Invoke() can return -1 and unwind its C++ frames
// before RaisePending reads the text. Each thread has its own, and a new message overwrites the
// previous one.
std::string& Pending() {
    static thread_local std::string message;
    return message;
}

std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Asking again for the same type returns its first id: emplace leaves an existing entry alone, and
// the counter moves only on a real insertion.
int NewTypeId(const std::type_info& type) {
    TypeIds& t = Ids();
    auto [it, inserted] = t.ids.emplace(std::type_index(type), t.next);
    if (inserted) ++t.next;
    return it->second;
}

// Lookup only: an unknown type gives 0 and is not entered in the table.
int FindTypeId(const std::type_info& type) {
    const TypeIds& t = Ids();
    auto it = t.ids.find(std::type_index(type));
    return it == t.ids.end() ? 0 : it->second;
}

std::string ClassNameOf(lua_State* L, int typeId, const char* fallback) {
    const ClassInfo* ci = LuaRuntime::From(L).Classes().Find(typeId);
    return ci ? ci->name : std::string(fallback);
}

// Names a value by its registered class where it has one, otherwise by its plain Lua type. An
// object box whose reference has gone null still knows its class, giving for example "destroyed
// Transform".
std::string DescribeValue(lua_State* L, int index) {
    if (ObjectBox* b = ToObjectBox(L, index)) return b->ref.Get() ? b->cls->name : "destroyed " + b->cls->name;
    // The length is checked first because the magic is read straight from the block, and a shorter
    // userdata would be read past its end.
    if (lua_type(L, index) == LUA_TUSERDATA && lua_rawlen(L, index) >= sizeof(std::uint32_t)) {
        std::uint32_t magic = *static_cast<const std::uint32_t*>(lua_touserdata(L, index));
        if (magic > kValueMagicBase) {
            const ClassInfo* ci = LuaRuntime::From(L).Classes().Find(static_cast<int>(magic - kValueMagicBase));
            // A userdata of another origin may happen to start with a number in this range, so the
            // class must confirm both its magic and the exact block size before its name is used.
            if (ci && ci->valueMagic == magic && lua_rawlen(L, index) == ci->valueSize) return ci->name;
        }
    }
    return luaL_typename(L, index);
}

void ThrowArgError(lua_State* L, int index, std::string_view expected) {
    throw ArgError{index, std::string(expected) + " expected, got " + DescribeValue(L, index)};
}

void SetPendingError(std::string_view message) {
    try {
        Pending().assign(message);
    } catch (...) {
        Pending().clear();  // out of memory: raise an empty message rather than nothing
    }
}

void SetPendingUnknown(const std::string& owner, const std::string& name) {
    SetPendingError("unknown C++ exception in '" + owner + "." + name + "'");
}

// lua_error does not return and may leave by longjmp, skipping destructors. The message is
// therefore held by reference, with no local string, and Lua gets its own copy. Level 1 puts the
// position of the calling script code in front.
int RaisePending(lua_State* L) {
    const std::string& m = Pending();
    luaL_where(L, 1);
    lua_pushlstring(L, m.data(), m.size());
    lua_concat(L, 2);
    return lua_error(L);
}

// e.index is a stack slot, while the script counts arguments without self: with selfCount 1, slot
// 3 is reported as argument #2. Slots up to selfCount are the object itself and get their own
// wording.
std::string FormatArgError(const std::string& owner, const std::string& name, int selfCount, const ArgError& e) {
    if (e.destroyed && e.index <= selfCount)
        return "cannot use '" + e.problem + "." + name + "': the object has been destroyed";
    if (e.destroyed)
        return "bad argument #" + std::to_string(e.index - selfCount) + " to '" + owner + "." + name +
               "' (" + e.problem + " has been destroyed)";
    if (e.index <= selfCount) return "bad self to '" + owner + "." + name + "' (" + e.problem + ")";
    return "bad argument #" + std::to_string(e.index - selfCount) + " to '" + owner + "." + name + "' (" +
           e.problem + ")";
}

// The three counts arrive with self included. For a method with min 2, max 3 and given 1, the text
// says "takes 1 to 2 arguments (0 given)". A method called with an empty stack would give -1,
// which is shown as 0.
std::string FormatCountError(const std::string& owner, const std::string& name, int selfCount, int min, int max,
                             int given) {
    min -= selfCount;
    max -= selfCount;
    given -= selfCount;
    std::string expected = min == max ? Plural(max, "argument") : std::to_string(min) + " to " + Plural(max, "argument");
    return "'" + owner + "." + name + "' takes " + expected + " (" + std::to_string(given < 0 ? 0 : given) + " given)";
}

// When some overload accepts the count, the types are to blame and are listed without self;
// otherwise only the count is reported.
std::string FormatNoOverload(lua_State* L, const std::string& owner, const std::string& name, int selfCount,
                             bool countFits) {
    int n = lua_gettop(L);
    if (!countFits)
        return "no overload of '" + owner + "." + name + "' takes " + Plural(n - selfCount, "argument");
    std::string types;
    for (int i = selfCount + 1; i <= n; ++i) {
        if (!types.empty()) types += ", ";
        types += DescribeValue(L, i);
    }
    return "no overload of '" + owner + "." + name + "' matches the arguments (" + types + ")";
}

std::string FormatSetError(const std::string& owner, const std::string& name, const ArgError& e) {
    return "bad value for '" + owner + "." + name + "' (" + e.problem + (e.destroyed ? " has been destroyed" : "") + ")";
}

namespace {

enum class Site { Call, Get, Set };

// The pending error for the exception being handled, as the bound member of that kind words it.
// A getter has no argument to blame, so an argument error there is an unknown failure.
void SetPendingFromCurrent(const std::string& owner, const std::string& name, Site site, int selfCount) noexcept {
    try {
        // Rethrowing recovers the type of the active exception, so the handlers below serve every
        // caller; with no exception active this would terminate the program.
        throw;
    } catch (const ArgError& e) {
        if (site == Site::Call) SetPendingError(FormatArgError(owner, name, selfCount, e));
        else if (site == Site::Set) SetPendingError(FormatSetError(owner, name, e));
        else SetPendingUnknown(owner, name);
    } catch (const std::exception& e) {
        SetPendingError(e.what());
    } catch (...) {
        SetPendingUnknown(owner, name);
    }
}

}  // namespace

void SetPendingFromCall(const std::string& owner, const std::string& name, int selfCount) noexcept {
    SetPendingFromCurrent(owner, name, Site::Call, selfCount);
}

void SetPendingFromGet(const std::string& owner, const std::string& name) noexcept {
    SetPendingFromCurrent(owner, name, Site::Get, 0);
}

void SetPendingFromSet(const std::string& owner, const std::string& name) noexcept {
    SetPendingFromCurrent(owner, name, Site::Set, 0);
}

// The -1 is the failure result that makes the thunk call RaisePending.
int BindingBase::CountError(int min, int max, int given) const noexcept {
    SetPendingError(FormatCountError(owner, name, selfCount, min, max, given));
    return -1;
}

namespace {
// Reaches the binding through its invoke pointer, since the two thunks below are shared by all
// binding types. Zero is a valid result count; only negative values mean an error is pending.
int CallBinding(lua_State* L) {
    auto* b = static_cast<BindingBase*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = b->invoke(*b, L);
    return n >= 0 ? n : RaisePending(L);
}
}  // namespace

// A call C(5, 6) arrives as (C, 5, 6); removing slot 1 puts the arguments where the conversions
// expect them, from slot 1 on.
int ConstructorThunk(lua_State* L) {
    lua_remove(L, 1);
    return CallBinding(L);
}

// Lua passes the operand of a unary metamethod twice, and without the cut a one-parameter callable
// would fail its argument count check.
int UnaryThunk(lua_State* L) {
    lua_settop(L, 1);
    return CallBinding(L);
}

}  // namespace script::detail
