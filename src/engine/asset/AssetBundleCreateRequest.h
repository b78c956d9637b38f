#pragma once
// AssetBundleCreateRequest: an asynchronous bundle open (AssetBundle::LoadFromFileAsync).
//
// The file is opened when the request is made; the bundle (or null, when opening failed) is
// published once Time::frameCount has advanced past the frame of the request.
//
// Threading: main thread only.
#include <memory>

#include "engine/core/AsyncOperation.h"

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
public:
    explicit AssetBundleCreateRequest(std::shared_ptr<AssetBundle> result);
    bool IsDone() const override;
    std::shared_ptr<AssetBundle> GetAssetBundle() const { return IsDone() ? _result : nullptr; }

private:
    std::shared_ptr<AssetBundle> _result;
    long long _frame;
};

}  // namespace engine
