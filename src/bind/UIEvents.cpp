#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The event objects that UI controls hand out (button.onClick, toggle.onValueChanged, ...),
// one class per argument type.
void UIEvents(lua_State* L) {
    BindUIEvent<>(L, "UIEvent");
    BindUIEvent<bool>(L, "UIEventBool");
    BindUIEvent<float>(L, "UIEventFloat");
    BindUIEvent<int>(L, "UIEventInt");
    BindUIEvent<std::string>(L, "UIEventString");
    BindUIEvent<engine::Vector2>(L, "UIEventVector2");
    BindUIEvent<engine::BaseEventData*>(L, "UIEventBaseEventData");
}

}  // namespace host::bind
