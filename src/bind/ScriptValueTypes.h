#pragma once
// Host records that cross into scripts as value types (copied, never shared).
#include "script/LuaBehaviour.h"
#include "script/lua/ValueTypeTraits.h"

namespace script {
GH_SCRIPT_VALUE_TYPE(host::LuaBehaviour::LuaUIControls);
}
