#pragma once
// A runtime per test, a log capture, and helpers that run Lua and return its error message.
#include <gtest/gtest.h>

#include <string>

#include "script/lua/LuaRuntime.h"
#include "support/LogCapture.h"

namespace gh::test {

class LuaFixture : public ::testing::Test {
protected:
    LogCapture log;
    script::LuaRuntime rt;
    lua_State* L = rt.State();

    // Runs `code` unprotected by the runtime's logging; "" on success, else the error message.
    std::string Run(const std::string& code) {
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
            lua_pop(L, 1);
            return message;
        }
        return "";
    }

    // The value of a chunk's `return`; fails the test on a script error.
    script::ScriptValue Eval(const std::string& code) {
        std::string full = code.find("return") == std::string::npos ? "return " + code : code;
        if (luaL_loadbuffer(L, full.data(), full.size(), "=test") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
            ADD_FAILURE() << "script error: " << lua_tostring(L, -1) << "\nin: " << full;
            lua_pop(L, 1);
            return {};
        }
        script::ScriptValue v = rt.ToValue(-1);
        lua_pop(L, 1);
        return v;
    }

    // Evaluates to a string through tostring(), for compact expectations.
    std::string Text(const std::string& expr) { return Eval("return tostring(" + expr + ")").AsString(); }
};

}  // namespace gh::test
