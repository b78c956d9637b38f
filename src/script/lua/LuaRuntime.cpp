/*
 * Hosts one Lua state: sets it up, compiles and runs chunks, and converts values between Lua and
 * C++. The constructor opens the libraries, limits module loading to preloaded modules and the
 * loader callback, then creates the class registry and lists the runtime by id. Source passes
 * through Load and PCall, and a failure in either is logged and popped by LogErrorAtTop. Values
 * leave Lua through ToValue, where tables and functions become registry references tagged with the
 * runtime's id, and PushValue brings them back. Close unlists the runtime, closes the state and
 * only then drops the class registry.
 */
#include "script/lua/LuaRuntime.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "script/lua/ClassRegistry.h"
#include "script/lua/Stack.h"

namespace script {
namespace {

struct Live {
    std::uint32_t id;
    LuaRuntime* runtime;
};

// Usually one or two entries, so a scan beats a map.
std::vector<Live>& LiveRuntimes() {
    static auto* v = new std::vector<Live>();
    return *v;
}

// Ids count upwards and are not given back on Close, so a handle kept from a closed runtime does
// not match a newer one.
std::uint32_t gNextId = 1;

LuaRuntime::ModuleLoader& DefaultLoader() {
    static auto* loader = new LuaRuntime::ModuleLoader();
    return *loader;
}

void LogInfo(std::string_view text) noexcept {
    try {
        engine::Log::Info(text);
    } catch (...) {
    }
}

// print: arguments through tostring, joined by tabs, one log line.
int Print(lua_State* L) {
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    LogInfo(std::string_view(s, len));
    return 0;
}

}  // namespace

// package.searchers entry: compiles the module the loader returns.
int ModuleSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    LuaRuntime& rt = LuaRuntime::From(L);
    int found = rt.FetchModule(name);
    if (found < 0) return detail::RaisePending(L);
    if (found == 0) {
        lua_pushfstring(L, "\n\tno module '%s' in the script bundle", name);
        return 1;
    }
    // The leading @ makes Lua treat the chunk name as a file name, so an error in module "ai.move"
    // reads "ai.move:12:". The string stays on the stack, which keeps chunkName valid through the
    // load.
    lua_pushfstring(L, "@%s", name);
    const char* chunkName = lua_tostring(L, -1);
    if (luaL_loadbufferx(L, rt._chunkBuffer.data(), rt._chunkBuffer.size(), chunkName,
                         rt._options.allowBinaryChunks ? "bt" : "t") != LUA_OK)
        return luaL_error(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    lua_insert(L, -2);  // loader function, then the chunk name as its extra value
    return 2;
}

// Returns 1 with the source in _chunkBuffer, 0 when there is no loader or it has no such module,
// and -1 with a pending error when the loader throws. The member buffer keeps the bytes out of
// ModuleSearcher's frame, whose destructors a Lua error could jump over.
int LuaRuntime::FetchModule(const char* name) noexcept {
    try {
        if (!_loader) return 0;
        std::optional<std::string> bytes = _loader(name);
        if (!bytes) return 0;
        _chunkBuffer = std::move(*bytes);
        return 1;
    } catch (const std::exception& e) {
        detail::SetPendingError(std::string("module loader failed for '") + name + "': " + e.what());
    } catch (...) {
        detail::SetPendingError(std::string("module loader failed for '") + name + "'");
    }
    return -1;
}

LuaRuntime::LuaRuntime() : LuaRuntime(Options{}) {}

LuaRuntime::LuaRuntime(Options options) : _options(options) {
    _L = luaL_newstate();
    if (!_L) throw std::runtime_error("cannot create a Lua state");
    *static_cast<LuaRuntime**>(lua_getextraspace(_L)) = this;
    _id = gNextId++;
    luaL_openlibs(_L);
    // Must follow luaL_openlibs, which would otherwise put the stock print back.
    lua_register(_L, "print", &Print);

    // Modules come from package.preload and the loader only. Lua's file and C-library
    // searchers go, so neither the working directory nor the system paths are ever tried, and
    // the emptied search paths leave package.path / cpath with nothing to steer.
    lua_getglobal(_L, "package");
    lua_getfield(_L, -1, "searchers");
    // Slot 1, the preload searcher, survives. With the standard four entries the loop clears 4, 3
    // and 2, and ModuleSearcher then takes slot 2, leaving no gap in the array.
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(_L, -1)); i >= 2; --i) {
        lua_pushnil(_L);
        lua_rawseti(_L, -2, i);
    }
    lua_pushcfunction(_L, &ModuleSearcher);
    lua_rawseti(_L, -2, 2);
    lua_pop(_L, 1);
    lua_pushliteral(_L, "");
    lua_setfield(_L, -2, "path");
    lua_pushliteral(_L, "");
    lua_setfield(_L, -2, "cpath");
    lua_pop(_L, 1);

    if (!_options.allowBinaryChunks) {
        // Scripts cannot get around the text-only rule through the base library either.
        static constexpr std::string_view kTextOnly = R"(
            local load, loadfile = load, loadfile
            _G.load = function(chunk, name, mode, ...) return load(chunk, name, 't', ...) end
            _G.loadfile = function(name, mode, ...) return loadfile(name, 't', ...) end
            _G.dofile = function(name)
                local f = assert(_G.loadfile(name))
                return f()
            end)";
        if (luaL_loadbufferx(_L, kTextOnly.data(), kTextOnly.size(), "=runtime", "t") != LUA_OK ||
            lua_pcall(_L, 0, 0, 0) != LUA_OK) {
            // The destructor does not run when this constructor throws, so the state is closed by
            // hand.
            lua_close(_L);
            throw std::runtime_error("cannot set up the Lua base library");
        }
    }

    _classes = std::make_unique<ClassRegistry>(_L);
    // Copied, so a later SetDefaultModuleLoader reaches only runtimes created after it.
    _loader = DefaultLoader();
    LiveRuntimes().push_back({_id, this});
}

LuaRuntime::~LuaRuntime() { Close(); }

void LuaRuntime::Close() {
    if (!_L) return;
    auto& live = LiveRuntimes();
    live.erase(std::remove_if(live.begin(), live.end(), [this](const Live& l) { return l.runtime == this; }), live.end());
    ++_closings;
    // Handles released while the state closes see the runtime as gone and leave it alone.
    lua_State* L = _L;
    // The class registry has to outlive the state: finalizers run inside lua_close, and the
    // members tables hold plain pointers to records the registry keeps.
    lua_close(L);
    _L = nullptr;
    _classes.reset();
}

// The first call creates the Lua string and pins it in the registry; later calls with equal bytes
// return the same reference, so a caller must not Unref it.
int LuaRuntime::StringRef(std::string_view s) {
    auto it = _strings.find(s);
    if (it != _strings.end()) return it->second;
    lua_pushlstring(_L, s.data(), s.size());
    const int ref = Ref(-1);
    lua_pop(_L, 1);
    _strings.emplace(std::string(s), ref);
    return ref;
}

LuaRuntime* LuaRuntime::FromId(std::uint32_t id) {
    for (const Live& l : LiveRuntimes())
        if (l.id == id) return l.runtime;
    return nullptr;
}

void LuaRuntime::SetDefaultModuleLoader(ModuleLoader loader) { DefaultLoader() = std::move(loader); }
void LuaRuntime::SetModuleLoader(ModuleLoader loader) { _loader = std::move(loader); }

// On success the compiled function stays on the stack for PCall; on failure the stack is as
// before, since the message is popped after logging.
bool LuaRuntime::Load(std::string_view bytes, const std::string& chunkName) {
    int status = luaL_loadbufferx(_L, bytes.data(), bytes.size(), chunkName.c_str(),
                                  _options.allowBinaryChunks ? "bt" : "t");
    if (status == LUA_OK) return true;
    LogErrorAtTop();
    return false;
}

bool LuaRuntime::PCall(int nargs, int nresults) {
    // Slot of the function being called. With one argument and a top of 3 it is 2: the handler is
    // inserted there, the function moves to 3, and after the call the handler is removed from
    // under the results or the error message.
    int base = lua_gettop(_L) - nargs;
    lua_pushcfunction(_L, &Traceback);
    lua_insert(_L, base);
    int status = lua_pcall(_L, nargs, nresults, base);
    lua_remove(_L, base);
    if (status == LUA_OK) return true;
    LogErrorAtTop();
    return false;
}

bool LuaRuntime::DoString(std::string_view code, const std::string& chunkName) {
    return Load(code, chunkName) && PCall(0, 0);
}

ScriptResult LuaRuntime::DoChunk(std::string_view bytes, const std::string& chunkName) {
    if (!Load(bytes, chunkName) || !PCall(0, 1)) return {ScriptResult::Status::Failed, {}};
    ScriptResult r{ScriptResult::Status::Ok, ToValue(-1)};
    lua_pop(_L, 1);
    return r;
}

int LuaRuntime::Ref(lua_State* L, int index) {
    lua_pushvalue(L, index);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaRuntime::Unref(int ref) { luaL_unref(_L, LUA_REGISTRYINDEX, ref); }

ScriptTable LuaRuntime::MakeTable(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return {};
    return ScriptTable(std::make_shared<detail::RefHandle>(_id, Ref(L, index)));
}

ScriptFunction LuaRuntime::MakeFunction(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TFUNCTION) return {};
    return ScriptFunction(std::make_shared<detail::RefHandle>(_id, Ref(L, index)));
}

ScriptTable LuaRuntime::GetGlobalTable(const std::string& name) {
    detail::StackGuard guard(_L);
    // Access is raw, so a metamethod on the globals table cannot run, or raise an error, outside a
    // protected call.
    lua_rawgeti(_L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(_L, name.data(), name.size());
    lua_rawget(_L, -2);
    return MakeTable(-1);
}

ScriptFunction LuaRuntime::GetGlobalFunction(const std::string& name) {
    detail::StackGuard guard(_L);
    lua_rawgeti(_L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(_L, name.data(), name.size());
    lua_rawget(_L, -2);
    return MakeFunction(-1);
}

ScriptValue LuaRuntime::ToValue(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return ScriptValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        // Keeps Lua's number subtypes apart: 3 stays an integer and 3.0 a double.
        if (lua_isinteger(L, index)) return ScriptValue(static_cast<std::int64_t>(lua_tointeger(L, index)));
        return ScriptValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return ScriptValue(std::string(s, n));
    }
    case LUA_TTABLE:
        return ScriptValue(MakeTable(L, index));
    case LUA_TFUNCTION:
        return ScriptValue(MakeFunction(L, index));
    case LUA_TUSERDATA:
        if (detail::ObjectBox* b = detail::ToObjectBox(L, index)) return ScriptValue(b->ref.Get());
        return {};
    default:
        return {};
    }
}

void LuaRuntime::PushValue(lua_State* L, const ScriptValue& v) {
    using T = ScriptValue::Type;
    switch (v.GetType()) {
    case T::Nil:
        lua_pushnil(L);
        break;
    case T::Bool:
        lua_pushboolean(L, v.AsBool() ? 1 : 0);
        break;
    case T::Int:
        lua_pushinteger(L, static_cast<lua_Integer>(v.AsInt()));
        break;
    case T::Number:
        lua_pushnumber(L, static_cast<lua_Number>(v.AsNumber()));
        break;
    case T::String:
        lua_pushlstring(L, v.AsString().data(), v.AsString().size());
        break;
    case T::Object:
        _classes->PushObject(L, v.AsObject(), nullptr);
        break;
    case T::Table:
    case T::Function: {
        const detail::RefPtr* h = v.Handle();
        // A reference is an index into one runtime's registry, so the same number from another
        // runtime would name an unrelated value; such a handle becomes nil.
        if (h && *h && (*h)->runtimeId == _id) lua_rawgeti(L, LUA_REGISTRYINDEX, (*h)->ref);
        else lua_pushnil(L);
        break;
    }
    }
}

std::size_t LuaRuntime::HeapBytes() const {
    // Lua reports whole kilobytes and the remaining bytes separately: 12 and 300 give 12 * 1024 +
    // 300 = 12588.
    return static_cast<std::size_t>(lua_gc(_L, LUA_GCCOUNT, 0)) * 1024u +
           static_cast<std::size_t>(lua_gc(_L, LUA_GCCOUNTB, 0));
}

int LuaRuntime::Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        // An error object may describe itself through __tostring; without a string result its type
        // is named instead.
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) msg = lua_tostring(L, -1);
        else msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// Cuts at the newline before Lua's trace heading and drops that newline, so "a:3: bad" becomes the
// message and the trace starts with "stack traceback:". A compile error carries no trace, so its
// whole text is the message.
void LuaRuntime::SplitTraceback(std::string_view full, std::string& message, std::string& traceback) {
    constexpr std::string_view kMarker = "\nstack traceback:";
    std::size_t at = full.find(kMarker);
    if (at == std::string_view::npos) {
        message.assign(full);
        traceback.clear();
    } else {
        message.assign(full.substr(0, at));
        traceback.assign(full.substr(at + 1));
    }
}

void LuaRuntime::LogErrorAtTop(std::string_view context) {
    const char* s = lua_tostring(_L, -1);
    std::string message, traceback;
    SplitTraceback(s ? s : "(error object is not a string)", message, traceback);
    // Both parts are copied by now; once popped, the Lua string behind s may be collected.
    lua_pop(_L, 1);
    if (!context.empty()) message = std::string(context) + ": " + message;
    engine::Log::Exception(message, traceback);
}

}  // namespace script
