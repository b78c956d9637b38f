#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"

namespace host {

std::unique_ptr<BaseEventDataCopy> BaseEventDataCopy::Of(const engine::BaseEventData* e) {
    if (!e) return nullptr;
    if (auto* p = dynamic_cast<const engine::PointerEventData*>(e)) return std::make_unique<PointerEventDataCopy>(*p);
    return std::make_unique<BaseEventDataCopy>(std::make_unique<engine::BaseEventData>(*e));
}

namespace bind {

void BaseEventData(lua_State* L) {
    using B = BaseEventDataCopy;
    script::ClassBuilder<B, engine::Object>(L, "BaseEventData")
        .ReadOnly("selectedObject", [](const B& b) { return b.Data().selectedObject.Get(); })
        .ReadOnly("used", [](const B& b) { return b.Data().IsUsed(); });
}
}  // namespace bind
}  // namespace host
