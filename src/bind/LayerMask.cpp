#include "engine/core/Layers.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

struct LayerMaskTag;

// LayerMask.GetMask("A", "B", ...): names that are no layer add nothing. Plain C function:
// luaL_checkstring may raise, and nothing here needs unwinding.
int GetMask(lua_State* L) {
    int mask = 0;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
        int layer = engine::Layers::NameToLayer(luaL_checkstring(L, i));
        if (layer >= 0) mask |= 1 << layer;
    }
    lua_pushinteger(L, mask);
    return 1;
}

}  // namespace

void LayerMask(lua_State* L) {
    using engine::Layers;
    script::ClassBuilder<StaticClass<LayerMaskTag>>(L, "LayerMask")
        .Static("NameToLayer", [](const std::string& n) { return Layers::NameToLayer(n); })
        .Static("LayerToName", [](int l) { return Layers::LayerToName(l); })
        .Static("GetMask", &GetMask);
}

}  // namespace host::bind
