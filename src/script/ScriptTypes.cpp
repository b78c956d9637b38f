/*
 * Registers the script components under string names with the engine's TypeRegistry. Each chained
 * Field call ties a name to a member pointer, so those names must match the data that refers to
 * them. Types registered without a Field call expose no fields here.
 */
#include "script/ScriptTypes.h"

#include "engine/template/RecordTraits.h"
#include "engine/template/TypeRegistry.h"
#include "script/Console.h"
#include "script/DebugInfo.h"
#include "script/GameFrame.h"
#include "script/LuaBehaviour.h"
#include "script/Main.h"
#include "script/TimeEvent.h"

namespace host {

void RegisterScriptTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated or nested call returns at once. The flag is a
    // plain bool, which relies on calls staying on one thread.
    done = true;
    engine::TypeRegistry::Register<LuaBehaviour>("LuaBehaviour")
        .Field("script", &LuaBehaviour::script)
        .Field("controls", &LuaBehaviour::controls)
        .Field("frameRateTime", &LuaBehaviour::frameRateTime);
    engine::TypeRegistry::Register<GameFrame>("GameFrame");
    engine::TypeRegistry::Register<Main>("Main");
    engine::TypeRegistry::Register<TimeEvent>("TimeEvent");
    engine::TypeRegistry::Register<DebugInfo>("DebugInfo")
        .Field("buffinfo", &DebugInfo::buffinfo)
        .Field("debuginfo", &DebugInfo::debuginfo)
        .Field("stateinfos", &DebugInfo::stateinfos)
        .Field("currskill", &DebugInfo::currskill);
    engine::TypeRegistry::Register<Console>("Console")
        .Field("maxBtn", &Console::maxBtn)
        .Field("closeBtn", &Console::closeBtn)
        .Field("clearBtn", &Console::clearBtn)
        .Field("consoleGo", &Console::consoleGo)
        .Field("text", &Console::text)
        .Field("inputField", &Console::inputField);
}

}  // namespace host
