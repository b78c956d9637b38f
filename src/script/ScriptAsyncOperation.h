#pragma once
// ScriptAsyncOperation: an engine asynchronous operation (a scene load) as scripts see it
// ("AsyncOperation": isDone, progress; a script coroutine that yields one waits for it).
// Engine operations are shared values, not objects, so
// this wraps one; it is owned by the script that got it (deleted when collected). Main thread
// only.
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace host {

class ScriptAsyncOperation final : public engine::Object {
public:
    explicit ScriptAsyncOperation(engine::AsyncOperationPtr operation) : op(std::move(operation)) {}
    const char* TypeName() const override { return "AsyncOperation"; }
    engine::AsyncOperationPtr op;
};

}  // namespace host
