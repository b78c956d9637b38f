#include "script/SceneHelper.h"

#include "engine/core/Scene.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// SceneHelper.del = function(scene, mode) ... end; nil stops the calls.
void SceneHelper(lua_State* L) {
    using S = StaticClass<host::SceneHelper>;
    script::ClassBuilder<S>(L, "SceneHelper")
        .Constructor([] { return std::make_unique<S>(); })
        .StaticProperty("del", nullptr, [](host::SceneHelper::SceneLoadDel d) { host::SceneHelper::del = std::move(d); });
}

}  // namespace host::bind
