#pragma once
// ScriptWebRequest: an engine web request as scripts drive it ("WebRequest"). Engine requests
// are shared values, not objects, so this wraps one; it is owned by the script that made it
// (deleted when collected, which drops a request still in flight). Main thread only.
#include <memory>

#include "engine/core/Object.h"
#include "engine/net/WebRequest.h"

namespace host {

class ScriptWebRequest final : public engine::Object {
public:
    explicit ScriptWebRequest(std::shared_ptr<engine::WebRequest> r) : request(std::move(r)) {}
    const char* TypeName() const override { return "WebRequest"; }
    std::shared_ptr<engine::WebRequest> request;
};

}  // namespace host
