#include "engine/asset/ShaderVariantCollection.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A bundle's list of shader variants to prepare before first use (WarmUp).
void ShaderVariantCollection(lua_State* L) {
    using C = engine::ShaderVariantCollection;
    script::ClassBuilder<C, engine::Object>(L, "ShaderVariantCollection")
        .ReadOnly("shaderCount", &C::ShaderCount)
        .ReadOnly("variantCount", &C::variantCount)
        .ReadOnly("isWarmedUp", &C::IsWarmedUp)
        .Method("WarmUp", &C::WarmUp);
}

}  // namespace host::bind
