/*
 * Assigns the script directory before LuaMgr::Inst() is reached here, so Init already runs with
 * the new value.
 */
#include "script/Main.h"

#include "engine/platform/Screen.h"
#include "res/ResMgr.h"
#include "script/LuaMgr.h"
#include "script/SceneHelper.h"

namespace host {

void Main::Awake() {
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    SceneHelper::Init();
    ResMgr::Inst();
    LuaMgr::workDir = "luanew";
    LuaMgr::Inst().Init("Main");
}

}  // namespace host
