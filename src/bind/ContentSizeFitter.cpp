/*
 * Binds the content size fitter for Lua. Both fit modes go through the engine's accessors, and
 * scripts can run the horizontal and vertical layout steps themselves.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void ContentSizeFitter(lua_State* L) {
    using C = engine::ContentSizeFitter;
    script::ClassBuilder<C, engine::UIBehaviour>(L, "ContentSizeFitter")
        .Property("horizontalFit", &C::GetHorizontalFit, &C::SetHorizontalFit)
        .Property("verticalFit", &C::GetVerticalFit, &C::SetVerticalFit)
        .Method("SetLayoutHorizontal", &C::SetLayoutHorizontal)
        .Method("SetLayoutVertical", &C::SetLayoutVertical);
    Addable<engine::ContentSizeFitter>();
    auto& enums = script::LuaRuntime::From(L).Classes();
    // Lets scripts write a name in place of a number, such as MinSize for 1.
    enums.RegisterEnum("ContentSizeFitter.FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
}

}  // namespace host::bind
