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
        .ReadOnly("pixelsPerUnit", &S::PixelsPerUnit)
        // A sprite over a texture that has a shared owner (a bundle's, or a downloaded one):
        // nil when the rectangle does not lie inside the texture.
        .Static("Create", [](std::shared_ptr<engine::Texture2D> t, engine::Rect r, std::optional<engine::Vector2> pivot,
                             std::optional<float> ppu) {
            if (!t) throw std::invalid_argument("Sprite.Create needs a texture");
            return S::Create(std::move(t), r, pivot.value_or(engine::Vector2(0.5f, 0.5f)), ppu.value_or(100.0f));
        });
}

}  // namespace host::bind
