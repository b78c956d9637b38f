/*
 * Exposes the resource manager to Lua, with its single instance reached through Inst.
 */
#include "res/ResMgr.h"

#include "script/LuaMgr.h"
#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

// The catalogue's script-visible part; the typed loaders join as they land.
void ResMgr(lua_State* L) {
    using R = host::ResMgr;
    // HasScript ignores its object and asks LuaMgr. The two volumes read and write static members,
    // so a change through one object is seen everywhere. Inst and the versions cannot be assigned.
    script::ClassBuilder<R, engine::Object>(L, "ResMgr")
        .Method("HasScript", [](R&, const std::string& file) { return LuaMgr::Inst().HasScript(file); })
        .Property("MusicVolume", [](const R&) { return R::MusicVolume; }, [](R&, float v) { R::MusicVolume = v; })
        .Property("SoundVolume", [](const R&) { return R::SoundVolume; }, [](R&, float v) { R::SoundVolume = v; })
        .StaticReadOnly("Inst", [] { return &R::Inst(); })
        .StaticReadOnly("appVer", [] { return R::appVer(); })
        .StaticReadOnly("resVer", [] { return R::resVer(); });
}

}  // namespace host::bind
