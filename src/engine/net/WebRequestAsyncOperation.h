#pragma once
// WebRequestAsyncOperation: what SendWebRequest returns; frame tasks `co_await` it and resume
// once the request is done. Holds the request. Main thread only.
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/net/WebRequest.h"

namespace engine {

class WebRequestAsyncOperation : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : webRequest(std::move(request)) {}

    bool IsDone() const override { return webRequest->IsDone(); }
    float Progress() const override { return webRequest->DownloadProgress(); }

    const std::shared_ptr<WebRequest> webRequest;
};

}  // namespace engine
