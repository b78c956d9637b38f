#include "engine/asset/AssetBundle.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAsyncOperation.h"

namespace host::bind {

// A bundle handed to scripts (ResMgr:LoadSceneAsync) stays open while they hold it; scripts
// close it with Unload. AsyncOperation is what a scene load started from scripts reports.
void AssetBundle(lua_State* L) {
    using B = engine::AssetBundle;
    script::ClassBuilder<B, engine::Object>(L, "AssetBundle")
        .Method("Contains", &B::Contains)
        .Method("GetAllAssetNames", &B::GetAllAssetNames)
        .Method("Unload", &B::Unload);
    using O = ScriptAsyncOperation;
    script::ClassBuilder<O, engine::Object>(L, "AsyncOperation")
        .ReadOnly("isDone", [](const O& o) { return !o.op || o.op->IsDone(); })
        .ReadOnly("progress", [](const O& o) { return o.op ? o.op->Progress() : 1.0f; });
}

}  // namespace host::bind
