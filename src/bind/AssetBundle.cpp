#include "engine/asset/AssetBundle.h"

#include "engine/asset/AssetBundleRequest.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAsyncOperation.h"

namespace host::bind {
namespace {

// The asset as scripts get it (held while they hold it), or nil when it is not of class `cls`.
std::shared_ptr<engine::Object> OfClass(engine::AssetPtr a, const ClassArg* cls) {
    if (!a || !cls) return a;
    const engine::Object& asset = *a;
    const auto* found = script::LuaRuntime::From(cls->L).Classes().Find(script::detail::FindTypeId(typeid(asset)));
    return found && found->IsA(cls->cls->typeId) ? a : nullptr;
}

}  // namespace

// A bundle handed to scripts (ResMgr:LoadSceneAsync, AssetBundle.GetAllLoadedAssetBundles)
// stays open while they hold it; scripts close it with Unload. b:LoadAsset(name[, Class])
// gives the named asset (of that class), held while the script holds it. AsyncOperation is
// what a scene load or a web request started from scripts reports.
void AssetBundle(lua_State* L) {
    using B = engine::AssetBundle;
    script::ClassBuilder<B, engine::Object>(L, "AssetBundle")
        .ReadOnly("isUnloaded", &B::IsUnloaded)
        .Method("GetDependencies", [](const B& b) { return b.GetDependencies(); })
        .Method("LoadAsset", [](B& b, const std::string& n) { return OfClass(b.LoadAsset(n), nullptr); },
                [](B& b, const std::string& n, ClassArg cls) {
                    if (auto first = OfClass(b.LoadAsset(n), &cls)) return first;
                    // Assets may share a name (a sprite and its texture): look through the rest.
                    for (engine::AssetPtr& a : b.LoadAllAssets())
                        if (a->name == n)
                            if (auto kept = OfClass(std::move(a), &cls)) return kept;
                    return std::shared_ptr<engine::Object>();
                })
        .Method("LoadAllAssets", [](B& b, std::optional<ClassArg> cls) {
            std::vector<std::shared_ptr<engine::Object>> out;
            for (engine::AssetPtr& a : b.LoadAllAssets())
                if (auto kept = OfClass(std::move(a), cls ? &*cls : nullptr)) out.push_back(std::move(kept));
            return out;
        })
        .Method("LoadAssetAsync", [](B& b, const std::string& n) {
            return std::make_unique<ScriptAssetRequest>(b.LoadAssetAsync(n));
        })
        .Static("GetAllLoadedAssetBundles", [] { return engine::AssetBundle::GetAllLoaded(); })
        .Method("Contains", &B::Contains)
        .Method("GetAllAssetNames", &B::GetAllAssetNames)
        .Method("Unload", &B::Unload);
    using O = ScriptAsyncOperation;
    script::ClassBuilder<O, engine::Object>(L, "AsyncOperation")
        .ReadOnly("isDone", [](const O& o) { return !o.op || o.op->IsDone(); })
        .ReadOnly("progress", [](const O& o) { return o.op ? o.op->Progress() : 1.0f; });
    // b:LoadAssetAsync(name): the asset once isDone (nil before, and when there is none).
    script::ClassBuilder<ScriptAssetRequest, O>(L, "AssetBundleRequest")
        .ReadOnly("asset", [](const ScriptAssetRequest& r) -> std::shared_ptr<engine::Object> {
            auto request = std::dynamic_pointer_cast<engine::AssetBundleRequest>(r.op);
            return request ? request->GetAsset() : nullptr;
        });
}

}  // namespace host::bind
