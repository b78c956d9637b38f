#include "script/ScriptRef.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/Stack.h"

namespace script {
namespace {

LuaRuntime* RuntimeOf(const detail::RefPtr& h) {
    if (!h) return nullptr;
    const std::uint64_t closings = LuaRuntime::Closings();
    if (h->closingsSeen != closings) {
        h->runtime = LuaRuntime::FromId(h->runtimeId);
        h->closingsSeen = closings;
    }
    return h->runtime;
}

int ProtectedGet(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int ProtectedSet(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

// Where FindField found a value: the table's own field, through __index tables only, or
// through anything else (an __index function).
enum class Found { Own, Inherited, Other };

// Pushes table[name] (table at absolute index `table`). __index tables are walked with raw
// reads, which cannot fail; anything else falls back to a protected lua_gettable.
int FindField(LuaRuntime& rt, int table, std::string_view name, Found* found = nullptr) {
    lua_State* L = rt.State();
    lua_pushlstring(L, name.data(), name.size());
    int key = lua_gettop(L);
    lua_pushvalue(L, table);
    if (found) *found = Found::Other;
    for (int depth = 0; depth < 64; ++depth) {  // [key cur]
        lua_pushvalue(L, key);
        if (lua_rawget(L, -2) != LUA_TNIL) {  // [key cur value]
            if (found) *found = depth == 0 ? Found::Own : Found::Inherited;
            lua_replace(L, key);
            lua_pop(L, 1);
            return lua_type(L, -1);
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) break;  // [key cur mt]
        lua_pushliteral(L, "__index");
        int t = lua_rawget(L, -2);  // [key cur mt index]
        lua_remove(L, -2);
        lua_remove(L, -2);  // [key index]
        if (t == LUA_TNIL) break;
        if (t == LUA_TTABLE) continue;
        lua_settop(L, key);  // [key]
        lua_pushcfunction(L, &ProtectedGet);
        lua_pushvalue(L, table);
        lua_pushvalue(L, key);
        lua_pushcfunction(L, &LuaRuntime::Traceback);
        lua_insert(L, key);  // [handler key get table key]
        int status = lua_pcall(L, 2, 1, key);
        if (status != LUA_OK) {
            rt.LogErrorAtTop("field lookup");
            lua_pushnil(L);
        }
        lua_replace(L, key);  // [value key]
        lua_settop(L, key);
        return lua_type(L, -1);
    }
    lua_settop(L, key);
    lua_pushnil(L);
    lua_replace(L, key);
    return LUA_TNIL;
}

bool IsCallable(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TFUNCTION) return true;
    if (!lua_getmetatable(L, index)) return false;
    lua_pushliteral(L, "__call");
    bool callable = lua_rawget(L, -2) != LUA_TNIL;
    lua_pop(L, 2);
    return callable;
}

// Pushes the arguments, then calls what sits above `handler`; pops everything. Inlined: it is
// the tail of every call a component makes.
[[gnu::always_inline]] inline ScriptResult Finish(LuaRuntime& rt, int top, int handler, int extra, std::span<const ScriptValue> args) {
    lua_State* L = rt.State();
    try {
        for (const ScriptValue& a : args) {
            // Numbers first: the frame time an update takes is the usual argument.
            if (a.GetType() == ScriptValue::Type::Number) lua_pushnumber(L, a.AsNumber());
            else rt.PushValue(a);
        }
    } catch (const std::exception& e) {
        lua_settop(L, top);
        engine::Log::Exception(e);
        return {ScriptResult::Status::Failed, {}};
    }
    // All results: an event that returns nothing (most do) then needs no look at the stack.
    const int base = handler;
    if (lua_pcall(L, static_cast<int>(args.size()) + extra, LUA_MULTRET, handler) != LUA_OK) {
        rt.LogErrorAtTop();
        lua_settop(L, top);
        return {ScriptResult::Status::Failed, {}};
    }
    if (lua_gettop(L) == base) {
        lua_settop(L, top);
        return {ScriptResult::Status::Ok, {}};
    }
    ScriptResult r{ScriptResult::Status::Ok, rt.ToValue(base + 1)};
    lua_settop(L, top);
    return r;
}

const std::string kEmpty;

}  // namespace

namespace detail {

RefHandle::RefHandle(std::uint32_t id, int r) : runtimeId(id), ref(r) {}

RefHandle::~RefHandle() {
    LuaRuntime* rt = LuaRuntime::FromId(runtimeId);
    if (!rt) return;
    rt->Unref(ref);
    for (int r : {methodFn, methodMetatableRef})
        if (r >= 0) rt->Unref(r);
}

}  // namespace detail

namespace {

// Whether the handle remembers where `name` leads.
bool Remembers(const detail::RefHandle& h, std::string_view name) {
    // By its characters: a caller may pass another name in the buffer of the last one.
    return h.methodFn >= 0 && name == h.methodName;
}

// With the table at `self` and the remembered function at `fn`: whether the table still leads
// the name to that function (see ScriptRef.h). Leaves the stack as it found it (`top`).
bool StillLeadsThere(lua_State* L, const detail::RefHandle& h, int self, int fn, int top) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, h.methodNameRef);
    const int own = lua_rawget(L, self);
    bool holds;
    if (!h.methodMetatable) holds = own != LUA_TNIL && lua_rawequal(L, -1, fn);
    else holds = own == LUA_TNIL && lua_getmetatable(L, self) && lua_topointer(L, -1) == h.methodMetatable;
    lua_settop(L, top);
    return holds;
}

// Remembers that `name` led the table at `self` to the function at `fn`.
void Remember(LuaRuntime& rt, detail::RefHandle& h, int self, int fn, std::string_view name, Found found) {
    lua_State* L = rt.State();
    if (found == Found::Other || lua_type(L, fn) != LUA_TFUNCTION) return;
    if (h.methodName != name || h.methodNameRef < 0) {
        h.methodName.assign(name.data(), name.size());
        h.methodNameRef = rt.StringRef(name);
    }
    if (h.methodFn >= 0) rt.Unref(h.methodFn);
    h.methodFn = rt.Ref(fn);
    if (h.methodMetatableRef >= 0) rt.Unref(h.methodMetatableRef);
    h.methodMetatableRef = -1;
    h.methodMetatable = nullptr;
    if (found == Found::Inherited && lua_getmetatable(L, self)) {
        h.methodMetatable = lua_topointer(L, -1);
        h.methodMetatableRef = rt.Ref(-1);
        lua_pop(L, 1);
    }
}

}  // namespace

// ---- ScriptFunction ----

bool ScriptFunction::IsValid() const { return RuntimeOf(_ref) != nullptr; }

ScriptResult ScriptFunction::CallValues(std::span<const ScriptValue> args) const {
    LuaRuntime* rt = RuntimeOf(_ref);
    if (!rt) return {};
    lua_State* L = rt->State();
    int top = lua_gettop(L);
    lua_pushcfunction(L, &LuaRuntime::Traceback);
    rt->PushRef(_ref->ref);
    return Finish(*rt, top, top + 1, 0, args);
}

// Whether two references name the same Lua value (both gone counts as the same).
static bool SameRef(const detail::RefPtr& x, const detail::RefPtr& y) {
    LuaRuntime* a = RuntimeOf(x);
    LuaRuntime* b = RuntimeOf(y);
    if (!a || !b) return !a && !b;
    if (a != b) return false;
    a->PushRef(x->ref);
    a->PushRef(y->ref);
    bool same = lua_rawequal(a->State(), -1, -2) != 0;
    lua_pop(a->State(), 2);
    return same;
}

bool ScriptFunction::SameAs(const ScriptFunction& other) const {
    return SameRef(_ref, other._ref);
}

// ---- ScriptTable ----

bool ScriptTable::IsValid() const { return RuntimeOf(_ref) != nullptr; }

ScriptResult ScriptTable::CallValues(std::string_view name, bool methodStyle, std::span<const ScriptValue> args) const {
    LuaRuntime* rt = RuntimeOf(_ref);
    if (!rt) return {};
    lua_State* L = rt->State();
    int top = lua_gettop(L);
    lua_pushcfunction(L, &LuaRuntime::Traceback);
    detail::RefHandle& h = *_ref;
    if (Remembers(h, name)) {
        // [handler fn self]: the remembered function, if the table still leads there.
        lua_rawgeti(L, LUA_REGISTRYINDEX, h.methodFn);
        rt->PushRef(h.ref);
        if (StillLeadsThere(L, h, top + 3, top + 2, top + (methodStyle ? 3 : 2)))
            return Finish(*rt, top, top + 1, methodStyle ? 1 : 0, args);
        lua_settop(L, top + 1);
    }
    rt->PushRef(_ref->ref);
    int self = top + 2;
    Found found;
    if (FindField(*rt, self, name, &found) == LUA_TNIL) {
        lua_settop(L, top);
        return {ScriptResult::Status::Missing, {}};
    }
    Remember(*rt, *_ref, self, top + 3, name, found);
    if (methodStyle) lua_pushvalue(L, self);
    lua_remove(L, self);
    return Finish(*rt, top, top + 1, methodStyle ? 1 : 0, args);
}

bool ScriptTable::HasFunction(std::string_view name) const {
    LuaRuntime* rt = RuntimeOf(_ref);
    if (!rt) return false;
    detail::StackGuard guard(rt->State());
    rt->PushRef(_ref->ref);
    FindField(*rt, lua_gettop(rt->State()), name);
    return IsCallable(rt->State(), -1);
}

ScriptFunction ScriptTable::GetFunction(std::string_view name) const {
    LuaRuntime* rt = RuntimeOf(_ref);
    if (!rt) return {};
    detail::StackGuard guard(rt->State());
    rt->PushRef(_ref->ref);
    FindField(*rt, lua_gettop(rt->State()), name);
    return rt->MakeFunction(-1);
}

namespace {

template <class PushKey>
ScriptValue GetWith(const detail::RefPtr& ref, PushKey pushKey) {
    LuaRuntime* rt = RuntimeOf(ref);
    if (!rt) return {};
    lua_State* L = rt->State();
    detail::StackGuard guard(L);
    lua_pushcfunction(L, &LuaRuntime::Traceback);
    int handler = lua_gettop(L);
    lua_pushcfunction(L, &ProtectedGet);
    rt->PushRef(ref->ref);
    pushKey(L);
    if (lua_pcall(L, 2, 1, handler) != LUA_OK) {
        rt->LogErrorAtTop("table read");
        return {};
    }
    return rt->ToValue(-1);
}

template <class PushKey>
bool SetWith(const detail::RefPtr& ref, PushKey pushKey, const ScriptValue& value) {
    LuaRuntime* rt = RuntimeOf(ref);
    if (!rt) return false;
    lua_State* L = rt->State();
    detail::StackGuard guard(L);
    lua_pushcfunction(L, &LuaRuntime::Traceback);
    int handler = lua_gettop(L);
    lua_pushcfunction(L, &ProtectedSet);
    rt->PushRef(ref->ref);
    pushKey(L);
    try {
        rt->PushValue(value);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        return false;
    }
    if (lua_pcall(L, 3, 0, handler) != LUA_OK) {
        rt->LogErrorAtTop("table write");
        return false;
    }
    return true;
}

}  // namespace

ScriptValue ScriptTable::Get(std::string_view key) const {
    return GetWith(_ref, [key](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); });
}

ScriptValue ScriptTable::Get(std::int64_t index) const {
    return GetWith(_ref, [index](lua_State* L) { lua_pushinteger(L, static_cast<lua_Integer>(index)); });
}

bool ScriptTable::Set(std::string_view key, const ScriptValue& value) const {
    return SetWith(_ref, [key](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); }, value);
}

bool ScriptTable::Set(std::int64_t index, const ScriptValue& value) const {
    return SetWith(_ref, [index](lua_State* L) { lua_pushinteger(L, static_cast<lua_Integer>(index)); }, value);
}

bool ScriptTable::SameAs(const ScriptTable& other) const {
    return SameRef(_ref, other._ref);
}

// ---- ScriptValue ----

std::int64_t ScriptValue::AsInt(std::int64_t fallback) const {
    if (GetType() == Type::Int) return std::get<std::int64_t>(_v);
    if (GetType() == Type::Number) {
        double d = std::get<double>(_v);
        if (std::floor(d) == d && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)
            return static_cast<std::int64_t>(d);
    }
    return fallback;
}

double ScriptValue::AsNumber(double fallback) const {
    if (GetType() == Type::Int) return static_cast<double>(std::get<std::int64_t>(_v));
    if (GetType() == Type::Number) return std::get<double>(_v);
    return fallback;
}

const std::string& ScriptValue::AsString() const {
    return GetType() == Type::String ? std::get<std::string>(_v) : kEmpty;
}

}  // namespace script
