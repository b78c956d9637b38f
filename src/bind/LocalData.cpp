#include "script/LocalData.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// LocalData has statics only; scripts may still create an instance (it has no members).
void LocalData(lua_State* L) {
    using S = StaticClass<host::LocalData>;
    using D = host::LocalData;
    script::ClassBuilder<S>(L, "LocalData")
        .Constructor([] { return std::make_unique<S>(); })
        .StaticProperty("playerId", [] { return D::playerId(); }, [](int id) { D::SetPlayerId(id); })
        .Static("Load", &D::Load)
        .Static("Save", &D::Save)
        .Static("HasKey", &D::HasKey)
        .Static("SetInt", &D::SetInt)
        .Static("GetInt", &D::GetInt)
        .Static("SetString", &D::SetString)
        .Static("GetString", &D::GetString);
}

}  // namespace host::bind
