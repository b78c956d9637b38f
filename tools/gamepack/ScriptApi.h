#pragma once
// ScriptApi: the host's script API as files for editors and linters, and the lint of a
// package's scripts against it.
//   gamepack api --format luals|luacheck OUT
//   gamepack check SRC
// Describe() creates a Lua state, runs every registration list gamehost runs and writes what
// the class registry then holds (ApiDescription), so the files always match this build.
// Check() runs luacheck (Debian's lua-check) over SRC/bundles/script.ab/**.lua with the Lua 5.3
// standard library, the API's standard and the globals scripts define for the host to read
// (main, Channel, Lobby); it prints one line per finding, "file:line:column: (Wcode) message",
// and returns the number of findings (or throws when luacheck cannot run).
//
// luacheck sees globals and their fields only: class tables, their static members, and the
// members of objects held in static properties (ResMgr.Inst:LoadPrefab). Members reached
// through local variables are not typed there; the luals file serves editors for those.
// Threading: main thread.
#include <iosfwd>
#include <string>

namespace gamepack {

enum class ApiFormat { LuaLs, Luacheck };

class ScriptApi {
public:
    static std::string Describe(ApiFormat format);
    static int Check(const std::string& src, std::ostream& out);
    // The globals scripts define on purpose because the host reads them.
    static const char* const* ScriptDefinedGlobals();
};

}  // namespace gamepack
