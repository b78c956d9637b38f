#pragma once
// LuaRuntime: one Lua 5.3 state with the standard libraries, the host's print, a module
// loader hook, protected calls with tracebacks, registry references and the class registry
// of the binding layer.
//
// Every runtime gets a process-wide id that is never reused. Handles (ScriptTable,
// ScriptFunction, callback adapters) remember the id and find their runtime through FromId();
// once Close() has run that lookup fails, so stale handles are never called.
//
// Errors: a failed load or protected call is logged at exception level (message, then the Lua
// traceback) and reported as false. Only text chunks are accepted unless the options allow
// precompiled ones: the Lua VM does not verify bytecode.
//
// Ownership: the runtime owns the state and the ClassRegistry. Threading: main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "script/ScriptRef.h"

namespace script {

class ClassRegistry;
int ModuleSearcher(lua_State* L);

class LuaRuntime {
public:
    struct Options {
        bool allowBinaryChunks = false;
    };
    // Returns the bytes of module `name`, or nothing when there is no such module.
    using ModuleLoader = std::function<std::optional<std::string>(const std::string& name)>;

    LuaRuntime();
    explicit LuaRuntime(Options options);
    ~LuaRuntime();
    LuaRuntime(const LuaRuntime&) = delete;
    LuaRuntime& operator=(const LuaRuntime&) = delete;

    // Closes the state; every handle into it becomes invalid. Safe to call twice.
    void Close();
    bool IsOpen() const { return _L != nullptr; }
    lua_State* State() const { return _L; }
    std::uint32_t Id() const { return _id; }
    ClassRegistry& Classes() { return *_classes; }

    // The open runtime with this id, or null.
    static LuaRuntime* FromId(std::uint32_t id);
    // Goes up each time a runtime closes: what was looked up through FromId before is still
    // valid while it stays the same.
    static std::uint64_t Closings() { return _closings; }
    // The runtime that owns L (or the thread L belongs to).
    static LuaRuntime& From(lua_State* L) { return **static_cast<LuaRuntime**>(lua_getextraspace(L)); }

    // Loader used by runtimes created after this call (and by this runtime via SetModuleLoader).
    static void SetDefaultModuleLoader(ModuleLoader loader);
    // `require(name)` asks this loader (after package.preload) with the name exactly as written;
    // the chunk is compiled with the name "@" + name. Nothing else is searched: no file on disk
    // and no C library, whatever package.path and package.cpath say.
    void SetModuleLoader(ModuleLoader loader);

    // Compiles a chunk and pushes it; false (nothing pushed, error logged) on a compile error.
    bool Load(std::string_view bytes, const std::string& chunkName);
    // lua_pcall with a traceback handler; on error logs it, pops it and returns false.
    bool PCall(int nargs, int nresults);
    // Load + PCall with no results.
    bool DoString(std::string_view code, const std::string& chunkName = "=chunk");
    // Load + PCall; the chunk's first result.
    ScriptResult DoChunk(std::string_view bytes, const std::string& chunkName);

    // Registry references. Each stack operation has a form on the state's main thread and one
    // on a thread (coroutine) L of this state: bound functions called inside a coroutine must
    // read and push on that coroutine's stack.
    int Ref(int index) { return Ref(_L, index); }
    int Ref(lua_State* L, int index);
    void Unref(int ref);
    void PushRef(int ref) const { lua_rawgeti(_L, LUA_REGISTRYINDEX, ref); }
    // A reference to the string `s`, one per distinct string for the runtime's life (never to
    // be released): handles that look up the same name share it, and so one registry slot.
    int StringRef(std::string_view s);
    // Handles on the value at `index` (invalid handles when it is not a table / function).
    ScriptTable MakeTable(int index) { return MakeTable(_L, index); }
    ScriptTable MakeTable(lua_State* L, int index);
    ScriptFunction MakeFunction(int index) { return MakeFunction(_L, index); }
    ScriptFunction MakeFunction(lua_State* L, int index);
    ScriptTable GetGlobalTable(const std::string& name);
    ScriptFunction GetGlobalFunction(const std::string& name);

    ScriptValue ToValue(int index) { return ToValue(_L, index); }
    ScriptValue ToValue(lua_State* L, int index);
    // Pushes a value; objects go through the class registry, handles of another runtime as nil.
    void PushValue(const ScriptValue& value) { PushValue(_L, value); }
    void PushValue(lua_State* L, const ScriptValue& value);

    // Bytes the Lua heap holds now.
    std::size_t HeapBytes() const;

    // Message handler for lua_pcall: the message with a traceback appended.
    static int Traceback(lua_State* L);
    // Splits what Traceback produced into the message and the traceback.
    static void SplitTraceback(std::string_view full, std::string& message, std::string& traceback);
    // Logs the error value on top of the stack (as left by a pcall with Traceback) and pops it.
    void LogErrorAtTop(std::string_view context = {});

private:
    friend int ModuleSearcher(lua_State* L);
    // Asks the loader for a module into _chunkBuffer: 1 found, 0 missing, -1 failed (pending error).
    int FetchModule(const char* name) noexcept;

    lua_State* _L = nullptr;
    std::uint32_t _id = 0;
    Options _options;
    std::unique_ptr<ClassRegistry> _classes;
    ModuleLoader _loader;
    std::string _chunkBuffer;  // bytes of the module being loaded, kept out of C frames
    std::map<std::string, int, std::less<>> _strings;  // StringRef's
    static inline std::uint64_t _closings = 0;
};

}  // namespace script
