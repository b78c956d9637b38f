#pragma once
// ScriptWWWForm: an engine web form that scripts create and fill ("WWWForm"). The engine's
// form is a plain value; scripts hold objects, so this wraps one. Owned by the script that
// made it (deleted when collected); services that post it read `form`. Main thread only.
#include "engine/core/Object.h"
#include "engine/net/WWWForm.h"

namespace host {

class ScriptWWWForm final : public engine::Object {
public:
    engine::WWWForm form;
    const char* TypeName() const override { return "WWWForm"; }
};

}  // namespace host
