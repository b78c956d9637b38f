#pragma once
// LobbyTable(): the scripts' global table "Lobby", which the tutorial hooks report to; invalid
// when there is no script runtime (also while the host shuts down) or "Lobby" is no table.
// Main thread only.
#include "script/LuaMgr.h"
#include "script/ScriptRef.h"

namespace host {

inline script::ScriptTable LobbyTable() {
    if (!LuaMgr::HasInstance()) return {};
    return LuaMgr::Inst().GetGlobalTable("Lobby");
}

}  // namespace host
