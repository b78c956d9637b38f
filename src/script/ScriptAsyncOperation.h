#pragma once
// ScriptAsyncOperation: an engine asynchronous operation (a scene load, a web request, an
// asset load) as scripts see it ("AsyncOperation": isDone, progress; a script coroutine that
// yields one waits for it). Engine operations are shared values, not objects, so this wraps
// one; it is owned by the script that got it (deleted when collected). An asset load's result
// is read through ScriptAssetRequest ("AssetBundleRequest", derived from it). Main thread only.
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace host {

class ScriptAsyncOperation : public engine::Object {
public:
    explicit ScriptAsyncOperation(engine::AsyncOperationPtr operation) : op(std::move(operation)) {}
    const char* TypeName() const override { return "AsyncOperation"; }
    engine::AsyncOperationPtr op;
};

class ScriptAssetRequest final : public ScriptAsyncOperation {
public:
    using ScriptAsyncOperation::ScriptAsyncOperation;
    const char* TypeName() const override { return "AssetBundleRequest"; }
};

}  // namespace host
