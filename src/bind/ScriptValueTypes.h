#pragma once
// Host and engine records that cross into scripts as value types (copied, never shared) and
// are used by more than one binding file.
#include "engine/ui/RectOffset.h"
#include "engine/ui/Selectable.h"
#include "script/LuaBehaviour.h"
#include "script/lua/ValueTypeTraits.h"

namespace script {
GH_SCRIPT_VALUE_TYPE(host::LuaBehaviour::LuaUIControls);
GH_SCRIPT_VALUE_TYPE(engine::RectOffset);
GH_SCRIPT_VALUE_TYPE(engine::ColorBlock);
}
