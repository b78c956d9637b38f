#include "engine/ui/RawImage.h"

#include "net/HttpHelper.h"
#include "script/LuaMgr.h"
#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

namespace {
// Textures that the picture cache decoded or a web request downloaded have no bundle; they are
// kept by whoever handed them to scripts, so an image may show them only through that owner.
std::shared_ptr<engine::Texture2D> ShareTexture(engine::Texture2D* t) {
    if (!t) return nullptr;
    if (auto picture = LuaMgr::FindPicture(t)) return picture;
    if (auto downloaded = HttpHelper::FindTexture(t)) return downloaded;
    return SharedAsset(t);
}
}  // namespace

void RawImage(lua_State* L) {
    using R = engine::RawImage;
    script::ClassBuilder<R, engine::MaskableGraphic>(L, "RawImage")
        .Property("texture", [](const R& r) { return r.texture.get(); },
                  [](R& r, engine::Texture2D* t) { r.SetTexture(ShareTexture(t)); })
        .Property("uvRect", [](const R& r) { return r.uvRect; }, &R::SetUvRect)
        .Method("SetNativeSize", &R::SetNativeSize);
    Addable<engine::RawImage>();
}

}  // namespace host::bind
