// GCC 12 at -O1 reports the ScriptValue built for the table property as maybe-uninitialized
// (a false positive inside std::variant's copy); the value is always constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "script/GameFrame.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void GameFrame(lua_State* L) {
    using G = host::GameFrame;
    script::ClassBuilder<G, engine::Component>(L, "GameFrame").Property("table", &G::table, &G::table);
    Addable<host::GameFrame>();
}

}  // namespace host::bind
