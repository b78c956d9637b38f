#pragma once
// AsyncLoadAsset: the component that holds the template cache, `prefads`: template name to
// object template, whatever bundle the template came from. Template names are unique across
// categories, so the first template found under a name serves every later request for it,
// from any category, even after its bundle was closed. Only found templates are cached; a
// miss is searched again next time.
//
// ResMgr::PreInit puts it on the scene object "AsyncLoadAsset", which survives scene loads;
// the resets of ResMgr empty the cache through UnloadAll.
// Ownership: the cache shares the templates with their bundles. Threading: main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
class AssetBundle;
class Template;
}  // namespace engine

namespace host {

class AsyncLoadAsset : public engine::Component {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    const char* TypeName() const override { return "AsyncLoadAsset"; }

    // Cache first, then the given bundle; a template found there is cached.
    TemplatePtr LoadPrefab(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& name);
    // Cache first, then the on-demand bundle of name (ResMgr::LoadAssetCacheBundle).
    TemplatePtr LoadPrefab(const std::string& name);
    // The cached template, or null; never loads.
    TemplatePtr Cached(const std::string& name) const {
        auto it = prefads.find(name);
        return it == prefads.end() ? nullptr : it->second;
    }
    // Empties the cache.
    void UnloadAll() { prefads.clear(); }

    std::unordered_map<std::string, TemplatePtr> prefads;
};

}  // namespace host
