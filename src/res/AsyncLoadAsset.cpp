/*
 * Both loads ask the cache first; the one by name then gets a bundle from ResMgr and hands over to
 * the other, which stores what it finds.
 */
#include "res/AsyncLoadAsset.h"

#include "engine/asset/AssetBundle.h"
#include "engine/template/Template.h"
#include "res/ResMgr.h"

namespace host {

AsyncLoadAsset::TemplatePtr AsyncLoadAsset::LoadPrefab(const std::shared_ptr<engine::AssetBundle>& bundle,
                                                       const std::string& name) {
    if (TemplatePtr hit = Cached(name)) return hit;
    // Checked after the cache, so a cached template is returned even for a null bundle.
    if (!bundle) return nullptr;
    TemplatePtr found = bundle->LoadAsset<engine::Template>(name);
    if (found) prefads.emplace(name, found);
    return found;
}

AsyncLoadAsset::TemplatePtr AsyncLoadAsset::LoadPrefab(const std::string& name) {
    if (TemplatePtr hit = Cached(name)) return hit;
    return LoadPrefab(ResMgr::Inst().LoadAssetCacheBundle(name), name);
}

}  // namespace host
