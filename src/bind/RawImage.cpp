#include "engine/ui/RawImage.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void RawImage(lua_State* L) {
    using R = engine::RawImage;
    script::ClassBuilder<R, engine::MaskableGraphic>(L, "RawImage")
        .Property("texture", [](const R& r) { return r.texture.get(); },
                  [](R& r, std::shared_ptr<engine::Texture2D> t) { r.SetTexture(std::move(t)); })
        .Property("uvRect", [](const R& r) { return r.uvRect; }, &R::SetUvRect)
        .Method("SetNativeSize", &R::SetNativeSize);
    Addable<engine::RawImage>();
}

}  // namespace host::bind
