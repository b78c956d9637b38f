/*
 * Binds the 3D image component and registers it as addable. Apart from SetGameObject, scripts work
 * directly on its fields, so writing one runs no setter code.
 */
#include "view/ui3d/UIImage3D.h"

#include "engine/core/GameObject.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void UIImage3D(lua_State* L) {
    using U = host::UIImage3D;
    script::ClassBuilder<U, engine::Component>(L, "UIImage3D")
        .Method("SetGameObject", &U::SetGameObject)
        .Property("RenderTextureSize", &U::RenderTextureSize, &U::RenderTextureSize)
        .Property("prefabsName", &U::prefabsName, &U::prefabsName)
        .Property("showPosition", &U::showPosition, &U::showPosition)
        .Property("size", &U::size, &U::size)
        .Property("objectPosition", &U::objectPosition, &U::objectPosition);
    Addable<U>();
}

}  // namespace host::bind
