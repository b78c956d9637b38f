#pragma once
// A virtual-clock engine, a package whose "script.ab" holds the given scripts, and LuaMgr
// started on it with the real binding lists (handed over as gamehost does, HostBindings).
// Each test gets fresh directories, a fresh ResMgr and LuaMgr, and a log capture.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "bind/HostBindings.h"
#include "engine/platform/Paths.h"
#include "res/ResMgr.h"
#include "script/LuaMgr.h"
#include "script/ScriptTypes.h"
#include "script/lua/LuaRuntime.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace gh::test {

class ScriptHostFixture : public ::testing::Test {
protected:
    using Scripts = std::map<std::string, std::string>;

    LogCapture log;
    TempDir tmp{"scripthost"};
    std::unique_ptr<engine::Engine> engine;
    // The engine's options; a fixture that talks to a server sets waitForIo before SetUp, so that
    // the virtual clock does not run past a transfer still in flight on a busy machine.
    engine::EngineOptions engineOptions;

    void SetUp() override {
        host::ResMgr::DestroyInstance();
        host::LuaMgr::DestroyInstance();
        engine::Paths::SetPackageDir(tmp.MakeDir("pkg"));
        engine::Paths::SetWritableDir(tmp.MakeDir("rw"));
        engine = std::make_unique<engine::Engine>(engineOptions);
        host::RegisterScriptTypes();
        engine::Device::Reset();
        host::HostBindings::Install();
    }
    void TearDown() override {
        host::LuaMgr::DestroyInstance();
        engine.reset();
        host::ResMgr::DestroyInstance();
        engine::Paths::Reset();
    }

    // Writes script.ab with one text asset per script.
    void WriteScripts(const Scripts& scripts) {
        engine::BundleWriter bw("script.ab");
        for (const auto& [name, code] : scripts) bw.AddAsset(name, "text", std::string_view(code));
        std::string error;
        ASSERT_TRUE(bw.Write(tmp.Path("pkg/AssetBundle/script.ab"), error)) << error;
    }

    // Writes the scripts, starts LuaMgr with `main` and runs frames until it is ready.
    void Start(const Scripts& scripts, const std::string& main = "Main") {
        WriteScripts(scripts);
        host::LuaMgr::Inst().Init(main);
        ASSERT_TRUE(engine->RunUntil([] { return host::LuaMgr::Inst().IsReady(); }, 5)) << log.Dump();
    }

    lua_State* L() { return host::LuaMgr::Inst().scriptRuntime->State(); }

    // Runs code in the script runtime; "" on success, else the error message.
    std::string Run(const std::string& code) {
        lua_State* s = L();
        if (luaL_loadbuffer(s, code.data(), code.size(), "=test") != LUA_OK || lua_pcall(s, 0, 0, 0) != LUA_OK) {
            std::string message = lua_tostring(s, -1) ? lua_tostring(s, -1) : "(non-string error)";
            lua_pop(s, 1);
            return message;
        }
        return "";
    }
    // The first result of `return <expr>`; fails the test on an error.
    script::ScriptValue Eval(const std::string& expr) {
        lua_State* s = L();
        std::string code = "return " + expr;
        if (luaL_loadbuffer(s, code.data(), code.size(), "=test") != LUA_OK || lua_pcall(s, 0, 1, 0) != LUA_OK) {
            ADD_FAILURE() << "script error: " << lua_tostring(s, -1) << "\nin: " << code;
            lua_pop(s, 1);
            return {};
        }
        script::ScriptValue v = host::LuaMgr::Inst().scriptRuntime->ToValue(-1);
        lua_pop(s, 1);
        return v;
    }
};

}  // namespace gh::test
