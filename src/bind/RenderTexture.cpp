#include "engine/world/render/RenderTexture.h"

#include <memory>
#include <new>
#include <string>

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

using RT = engine::RenderTexture;
using Owner = std::shared_ptr<RT>;

// A texture made by RenderTexture(w, h, depth) belongs to the script that made it: its
// userdata carries, as its user value, a small owner userdata holding the shared pointer. When
// scripts drop the texture the owner is collected with it and lets go; a camera that was given
// the texture keeps its own share. (A handle read back later, from Camera.targetTexture, holds
// no share: it tests as destroyed once no camera keeps the texture.)
constexpr const char* kOwnerMeta = "gamehost.RenderTextureOwner";

int OwnerGc(lua_State* L) {
    static_cast<Owner*>(luaL_checkudata(L, 1, kOwnerMeta))->~Owner();
    return 0;
}

// RenderTexture(width, height[, depth]). A plain C function so that it can attach the owner to
// the userdata; Lua errors are raised only while no C++ object needs unwinding.
int NewRenderTexture(lua_State* L) {
    lua_remove(L, 1);  // the class table
    const int n = lua_gettop(L);
    if (n < 2 || n > 3) return luaL_error(L, "RenderTexture(width, height[, depth]) takes 2 or 3 arguments, got %d", n);
    const lua_Integer width = luaL_checkinteger(L, 1);
    const lua_Integer height = luaL_checkinteger(L, 2);
    const lua_Integer depth = n == 3 ? luaL_checkinteger(L, 3) : 0;
    if (width < 1 || width > RT::kMaxDimension || height < 1 || height > RT::kMaxDimension)
        return luaL_error(L, "RenderTexture: %Ix%I is no size; width and height are 1 to %d pixels", width, height,
                          RT::kMaxDimension);
    if (depth < 0 || depth > 32 || !RT::IsValidDepth(static_cast<int>(depth)))
        return luaL_error(L, "RenderTexture: depth %I is none of 0, 16, 24, 32", depth);

    void* slot = lua_newuserdata(L, sizeof(Owner));
    bool failed = false;
    {
        std::string failure;
        try {
            Owner* owner = new (slot) Owner(RT::Create(static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth)));
            luaL_setmetatable(L, kOwnerMeta);  // only once the pointer in it is constructed
            script::detail::PushObjectOf(L, owner->get());
        } catch (const std::exception& e) {
            failure = e.what();
            failed = true;
        }
        if (failed) lua_pushstring(L, failure.c_str());
    }
    if (failed) return lua_error(L);
    lua_pushvalue(L, -2);
    lua_setuservalue(L, -2);  // the texture's userdata keeps its owner
    return 1;
}

}  // namespace

void RenderTexture(lua_State* L) {
    if (luaL_newmetatable(L, kOwnerMeta)) {
        lua_pushcfunction(L, &OwnerGc);
        lua_setfield(L, -2, "__gc");
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_pop(L, 1);
    script::ClassBuilder<RT, engine::Texture>(L, "RenderTexture")
        .Constructor(&NewRenderTexture)
        .ReadOnly("depth", &RT::Depth)
        .Method("Create", [](RT& r) { return r.Create(); })
        .Method("Release", &RT::Release)
        .Method("IsCreated", &RT::IsCreated)
        .StaticProperty("active", [] { return RT::GetActive(); }, [](RT* r) { RT::SetActive(r); });
}

}  // namespace host::bind
