#pragma once
// AsyncOperation: something that completes in a later frame (an asset load, a scene load,
// a web request). Frame tasks wait for one with `co_await op` (a std::shared_ptr to it);
// the frame loop polls IsDone() once per frame, after Update. Main thread only.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // True once the result is available; never goes back to false.
    virtual bool IsDone() const = 0;
    // 0..1; 1 when done.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
