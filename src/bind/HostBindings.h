#pragma once
// HostBindings: what the script host receives from the layer that sees every bound class.
//
// Lists() is the full registration, in the order scripts rely on: the engine's classes, the
// UI toolkit, then the game's own classes (EngineBindList, UiBindList, BindCustom). The first
// call registers every component type (RegisterAllTypes): bindings read their reflection
// tables. Install() hands those lists to LuaMgr::Inst() and wires the lookups lower services make into the
// running scripts (the channel bridge's "Channel" table). gamehost calls Install() once at
// start-up, before the boot scene loads; tests that start a script host call it after each
// fresh LuaMgr instance.
// Threading: main thread.
#include <vector>

#include "script/lua/Registration.h"

namespace host {

class HostBindings {
public:
    static std::vector<script::Registration::BindList> Lists();
    static void Install();
};

}  // namespace host
