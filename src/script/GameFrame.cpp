/*
 * Forwards life events by name to the script table, if it is valid. Start fetches the table's
 * "Update" once, and each frame calls that stored function.
 */
#include "script/GameFrame.h"

#include "engine/core/Time.h"
#include "script/MethodCall.h"

namespace host {

void GameFrame::Call(const std::string& funcname) {
    if (table.IsValid()) table.Call(funcname);
}

void GameFrame::Call(const std::string& funcname, bool param) {
    if (table.IsValid()) table.Call(funcname, param);
}

void GameFrame::OnEnable() { Call("OnEnable"); }

void GameFrame::Start() {
    if (!table.IsValid()) return;
    Call("Start");
    // Fetched after the script's own Start, so a function assigned there is found.
    update = table.GetFunction("Update");
}

void GameFrame::Update() {
    _updateCall.Call(update, table, engine::Time::deltaTime);
}

void GameFrame::OnDisable() { Call("OnDisable"); }

void GameFrame::OnDestroy() {
    Call("OnDestroy");
    if (table.IsValid()) {
        // Cleared only after the script's OnDestroy, which can still use both fields.
        table.Set("gameObject", script::ScriptValue());
        table.Set("transform", script::ScriptValue());
    }
}

void GameFrame::OnApplicationFocus(bool hasFocus) { Call("OnApplicationFocus", hasFocus); }
void GameFrame::OnApplicationPause(bool paused) { Call("OnApplicationPause", paused); }

}  // namespace host
