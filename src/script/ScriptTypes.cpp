#include "script/ScriptTypes.h"

#include "engine/template/RecordTraits.h"
#include "engine/template/TypeRegistry.h"
#include "script/GameFrame.h"
#include "script/LuaBehaviour.h"
#include "script/Main.h"

namespace host {

void RegisterScriptTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::TypeRegistry::Register<LuaBehaviour>("LuaBehaviour")
        .Field("script", &LuaBehaviour::script)
        .Field("controls", &LuaBehaviour::controls)
        .Field("frameRateTime", &LuaBehaviour::frameRateTime);
    engine::TypeRegistry::Register<GameFrame>("GameFrame");
    engine::TypeRegistry::Register<Main>("Main");
}

}  // namespace host
