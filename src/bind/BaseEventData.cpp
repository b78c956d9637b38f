/*
 * Registers the BaseEventData script class, whose read-only members look into a copy of the event
 * data for the selected object and the used flag.
 */
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"

namespace host::bind {

void BaseEventData(lua_State* L) {
    using B = BaseEventDataCopy;
    script::ClassBuilder<B, engine::Object>(L, "BaseEventData")
        .ReadOnly("selectedObject", [](const B& b) { return b.Data().selectedObject.Get(); })
        .ReadOnly("used", [](const B& b) { return b.Data().IsUsed(); });
}

}  // namespace host::bind
