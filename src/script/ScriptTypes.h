#pragma once
// RegisterScriptTypes: registers the script host's components with the engine TypeRegistry so
// templates and scenes can carry them: "LuaBehaviour" (fields "script", "controls" - a list of
// {"obj": {"path": ...}, "type": n or a type name} - and "frameRateTime"), "GameFrame" and
// "Main". Idempotent. Main thread, at start-up before templates load.
namespace host {

void RegisterScriptTypes();

}  // namespace host
