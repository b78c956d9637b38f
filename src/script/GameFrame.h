#pragma once
// GameFrame: a component that scripts add to any object and hand a table to. It forwards the
// object's life events to the table like LuaBehaviour ("OnEnable", "Start", "OnDisable",
// "OnDestroy", "OnApplicationFocus", "OnApplicationPause"; never "Awake") and calls the
// table's "Update" every frame with the frame time. It never makes a table itself: scripts set
// `table` right after adding the component, before its first frame.
//
// Ownership: holds references to the table and its Update function; clears the table's
// "gameObject" and "transform" on destruction. Threading: main thread only.
#include <string>

#include "engine/core/Component.h"
#include "script/MethodCall.h"
#include "script/ScriptRef.h"

namespace host {

class GameFrame : public engine::Component {
public:
    script::ScriptTable table;

    GameFrame() = default;
    const char* TypeName() const override { return "GameFrame"; }
    bool HasUpdate() const { return update.IsValid(); }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void Call(const std::string& funcname);
    void Call(const std::string& funcname, bool param);

    script::ScriptFunction update;
    MethodCallCache _updateCall;
};

}  // namespace host
