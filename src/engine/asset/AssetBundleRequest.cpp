/*
 * Both request types take a finished result, stamp it with the current frame and withhold it until
 * a later one.
 */
#include "engine/asset/AssetBundleRequest.h"

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleCreateRequest.h"
#include "engine/core/Time.h"

namespace engine {

AssetBundleRequest::AssetBundleRequest(AssetPtr result) : _result(std::move(result)), _frame(Time::frameCount) {}

bool AssetBundleRequest::IsDone() const {
    // Strictly greater: a request made in frame 10 stays pending throughout frame 10 and is done
    // from frame 11.
    return Time::frameCount > _frame;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::shared_ptr<AssetBundle> result)
    : _result(std::move(result)), _frame(Time::frameCount) {}

bool AssetBundleCreateRequest::IsDone() const {
    return Time::frameCount > _frame;
}

}  // namespace engine
