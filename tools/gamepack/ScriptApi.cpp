/*
 * Describes the API that scripts see and checks the scripts against it with luacheck. The
 * description comes from a live Lua runtime after the real registration functions have run, so it
 * follows the bindings. The check writes that description and a config into a scratch directory,
 * runs luacheck as a child process and turns its output lines into a count of findings. Problems
 * in the source tree throw BuildError; tool failures throw runtime_error.
 */
#include "ScriptApi.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BuildError.h"
#include "KnownTypes.h"
#include "bind/HostBindings.h"
#include "engine/platform/Files.h"
#include "script/lua/ApiDescription.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/Registration.h"

namespace gamepack {

namespace {

// Walked up to the null pointer, both here and by callers of ScriptDefinedGlobals, so new names go
// before it.
constexpr const char* kScriptGlobals[] = {"main", "Channel", "Lobby", nullptr};

// Runs argv (no shell) and returns what it wrote on stdout and stderr; `status` gets the exit code.
std::string RunProgram(const std::vector<std::string>& argv, int& status) {
    int pipeFds[2];
    // Close-on-exec drops the original pipe ends in the child at exec; the copies dup2 makes on 1
    // and 2 do not inherit the flag and stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when exec fails. 127 is what Check reads as "not installed", and _exit
        // skips the parent's exit handlers and buffered output.
        _exit(127);
    }
    // The parent must close its write end, or read would never see end of file. Reading to the end
    // before waiting also keeps a child with much output from blocking on a full pipe.
    close(pipeFds[1]);
    std::string output;
    char buf[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code; 128 puts it above the range Check accepts.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
    return output;
}

// A directory for the config files, removed with them.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char templ[] = "/tmp/gamepack-check-XXXXXX";
        if (!mkdtemp(templ)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        path = templ;
    }
    ~ScratchDir() { engine::Files::DeleteDirectory(path); }
    std::string path;
};

// Makes a Lua string literal: a"b becomes "a\"b", and a line break becomes \n so that the literal
// stays on one line.
std::string LuaQuoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

const char* const* ScriptApi::ScriptDefinedGlobals() { return kScriptGlobals; }

std::string ScriptApi::Describe(ApiFormat format) {
    RegisterKnownTypes();
    script::LuaRuntime runtime;
    script::Registration registration(runtime, host::HostBindings::Lists());
    registration.RunAll();
    // One failed registration would leave names out of the description, and scripts using them
    // would be reported wrongly, so nothing is returned.
    if (registration.Failed() > 0)
        throw std::runtime_error(std::to_string(registration.Failed()) + " registration functions failed (see the log)");
    script::ApiDescription api(runtime.State(), runtime.Classes());
    return format == ApiFormat::LuaLs ? api.LuaLs() : api.LuacheckStd();
}

int ScriptApi::Check(const std::string& src, std::ostream& out) {
    std::string scripts = engine::Files::Combine(src, "bundles/script.ab");
    if (!engine::Files::DirectoryExists(scripts)) throw BuildError(scripts + ": no such directory");
    std::vector<std::string> files = engine::Files::ListFiles(scripts, "*.lua", true);
    if (files.empty()) {
        out << "no scripts in " << scripts << "\n";
        return 0;
    }
    ScratchDir dir;
    std::string stdPath = engine::Files::Combine(dir.path, "gamehost-std.lua");
    std::string rcPath = engine::Files::Combine(dir.path, "luacheckrc.lua");
    if (!engine::Files::WriteAllTextAtomic(stdPath, Describe(ApiFormat::Luacheck)))
        throw std::runtime_error("cannot write " + stdPath);
    std::string rc = "stds.gamehost = dofile(" + LuaQuoted(stdPath) + ")\n";
    rc += "stds.gamehost_scripts = { globals = {";
    // Each name adds an entry such as Lobby = { other_fields = true }, which lets scripts use
    // fields that are not listed.
    for (const char* const* g = kScriptGlobals; *g; ++g) rc += " " + std::string(*g) + " = { other_fields = true },";
    rc += " } }\n";
    rc += "std = \"lua53+gamehost+gamehost_scripts\"\n";
    // Methods the host calls with ':' need not use self.
    rc += "self = false\n";
    if (!engine::Files::WriteAllTextAtomic(rcPath, rc)) throw std::runtime_error("cannot write " + rcPath);

    std::vector<std::string> argv = {"luacheck", "--config", rcPath, "--formatter", "plain", "--codes", "--no-color",
                                     "--no-cache"};
    for (const auto& f : files) argv.push_back(f);
    int status = 0;
    std::string output = RunProgram(argv, status);
    if (status == 127) throw std::runtime_error("luacheck is not installed (Debian package lua-check)");
    // 0: clean, 1: warnings, 2: errors (syntax); anything else is luacheck failing.
    if (status > 2) throw std::runtime_error("luacheck failed: " + output);
    int findings = 0;
    std::size_t start = 0;
    // Blank lines are not counted, and a last line without a line break still is: "a\n\nb" gives
    // two findings.
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        ++findings;
        out << line << "\n";
    }
    // A nonzero status with nothing printed must not pass as zero findings.
    if (findings == 0 && status != 0) throw std::runtime_error("luacheck failed: " + output);
    return findings;
}

}  // namespace gamepack
