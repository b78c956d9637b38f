#include "engine/asset/Texture.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The base of Texture2D and RenderTexture: what a member taking "a texture" may be given.
void Texture(lua_State* L) {
    using T = engine::Texture;
    script::ClassBuilder<T, engine::Object>(L, "Texture")
        .ReadOnly("width", &T::Width)
        .ReadOnly("height", &T::Height)
        .ReadOnly("texelSize", &T::TexelSize);
}

}  // namespace host::bind
