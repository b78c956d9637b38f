#include "engine/ui/RawImage.h"

#include <stdexcept>

#include "engine/world/render/RenderTexture.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

// A texture a raw image can show: a picture, kept through its shared owner, or a render
// texture, shared with whoever made it (a camera's target, a script's RenderTexture()).
struct ShownTexture {
    std::shared_ptr<engine::Texture> texture;
};

}  // namespace
}  // namespace host::bind

namespace script::detail {

template <>
struct Conv<host::bind::ShownTexture> {
    using Type = host::bind::ShownTexture;
    [[maybe_unused]] static constexpr bool kOptional = true;  // read only where it is a parameter
    static bool Is(lua_State* L, int i) { return Conv<engine::Texture*>::Is(L, i); }
    static Type Get(lua_State* L, int i) {
        engine::Texture* raw = Conv<engine::Texture*>::Get(L, i);
        if (auto* rt = dynamic_cast<engine::RenderTexture*>(raw)) {
            auto shared = engine::RenderTexture::SharedFrom(rt);
            if (!shared) throw std::runtime_error("this RenderTexture cannot be kept by a RawImage");
            return {std::move(shared)};
        }
        return {Conv<std::shared_ptr<engine::Texture2D>>::Get(L, i)};
    }
};

}  // namespace script::detail

namespace host::bind {

void RawImage(lua_State* L) {
    using R = engine::RawImage;
    script::ClassBuilder<R, engine::MaskableGraphic>(L, "RawImage")
        .Property("texture", [](const R& r) { return r.texture.get(); },
                  [](R& r, ShownTexture t) { r.SetTexture(std::move(t.texture)); })
        .Property("uvRect", [](const R& r) { return r.uvRect; }, &R::SetUvRect)
        .Method("SetNativeSize", &R::SetNativeSize);
    Addable<engine::RawImage>();
}

}  // namespace host::bind
