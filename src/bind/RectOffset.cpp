#include "engine/ui/RectOffset.h"

#include <fmt/format.h>

#include "bind/Bindings.h"
#include "bind/ScriptValueTypes.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

// Padding of a layout group: RectOffset(left, right, top, bottom). A copy: write it back
// (group.padding = p) for the group to see a change.
void RectOffset(lua_State* L) {
    using R = engine::RectOffset;
    script::ClassBuilder<R>(L, "RectOffset")
        .Constructor([] { return R(); }, [](int l, int r, int t, int b) { return R{l, r, t, b}; })
        .Property("left", &R::left, &R::left)
        .Property("right", &R::right, &R::right)
        .Property("top", &R::top, &R::top)
        .Property("bottom", &R::bottom, &R::bottom)
        .ReadOnly("horizontal", &R::horizontal)
        .ReadOnly("vertical", &R::vertical)
        .Equality()
        .ToString([](const R& r) {
            return fmt::format("RectOffset (l:{} r:{} t:{} b:{})", r.left, r.right, r.top, r.bottom);
        });
}

}  // namespace host::bind
