#pragma once
// Asset: the base of everything a bundle holds (text, textures, clips, shaders, templates...).
//
// Ownership: assets are owned by std::shared_ptr. The bundle that loaded one keeps a reference
// until it is unloaded; caches, templates and components that use the asset share it. Destroying
// an asset (Destroy(asset) or an unload that destroys loaded objects) only marks it destroyed, so
// ObjectRef handles test it as missing while the memory stays valid for every shared holder.
//
// Threading: main thread only, like every Object.
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
public:
    // The asset's name; for most types the name it has in its bundle.
    std::string name;

    Asset() = default;
    explicit Asset(std::string assetName) : name(std::move(assetName)) {}

    std::string GetName() const override { return name; }
    const char* TypeName() const override { return "Asset"; }
};

using AssetPtr = std::shared_ptr<Asset>;

}  // namespace engine
