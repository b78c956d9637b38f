/*
 * Binds the small record that pairs an object with a control type, so that scripts can build such
 * records and fill them in.
 */
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptValueTypes.h"

namespace host::bind {

void LuaUIControls(lua_State* L) {
    using C = host::LuaBehaviour::LuaUIControls;
    // The type is an integer on the Lua side and is cast to and from the engine-side enum at this
    // boundary.
    script::ClassBuilder<C>(L, "LuaBehaviour.LuaUIControls")
        .Constructor([] { return C{}; })
        .Property("obj", [](const C& c) { return c.obj; }, [](C& c, engine::GameObject* g) { c.obj = g; })
        .Property("type", [](const C& c) { return static_cast<int>(c.type); },
                  [](C& c, int t) { c.type = static_cast<C::LuaUIType>(t); });
    // These numbers are what scripts store in type, so they have to stay equal to the C++
    // enumerators.
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "LuaBehaviour.LuaUIControls.LuaUIType",
        {{"SceneObject", 0}, {"Button", 1}, {"Text", 2}, {"GridLayout", 3}, {"ScrollView", 4}, {"Slider", 5},
         {"InputField", 6}, {"Image", 7}, {"Toggle", 8}, {"VantlistVertical", 9}, {"VantlistHorizontal", 10},
         {"MyFancyScrollView", 11}});
}

}  // namespace host::bind
