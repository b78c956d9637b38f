#pragma once
// AssetBundleRequest: an asynchronous asset load (AssetBundle::LoadAssetAsync).
//
// The load itself happens when the request is made (headless decoding is cheap, and the load
// must see the bundle as it was then); the result is published in a later frame: the request
// is done once Time::frameCount has advanced past the frame it was made in. Until then the
// result reads null. A frame task waits for it with `co_await request`.
//
// Threading: main thread only.
#include <memory>

#include "engine/asset/Asset.h"
#include "engine/core/AsyncOperation.h"

namespace engine {

class AssetBundleRequest : public AsyncOperation {
public:
    explicit AssetBundleRequest(AssetPtr result);
    bool IsDone() const override;
    // The loaded asset once done; null before, or when the load failed.
    AssetPtr GetAsset() const { return IsDone() ? _result : nullptr; }
    template <class T>
    std::shared_ptr<T> GetAsset() const { return std::dynamic_pointer_cast<T>(GetAsset()); }

private:
    AssetPtr _result;
    long long _frame;
};

}  // namespace engine
