/*
 * Gives scripts a read-only view of a scene and its root objects; loading, unloading and
 * activating go through the SceneManager binding.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Scene(lua_State* L) {
    using S = engine::Scene;
    script::ClassBuilder<S, engine::Object>(L, "Scene")
        .ReadOnly("rootCount", &S::RootCount)
        .ReadOnly("isLoaded", &S::IsLoaded)
        .Method("GetRootGameObjects", [](const S& s) { return s.GetRootGameObjects(); });
}

}  // namespace host::bind
