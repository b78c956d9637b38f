#include "engine/asset/Sprite.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Sprite(lua_State* L) {
    using S = engine::Sprite;
    script::ClassBuilder<S, engine::Object>(L, "Sprite")
        .ReadOnly("texture", [](const S& s) { return s.Texture().get(); })
        .ReadOnly("rect", &S::GetRect)
        .ReadOnly("pivot", &S::Pivot)
        .ReadOnly("pixelsPerUnit", &S::PixelsPerUnit);
}

}  // namespace host::bind
