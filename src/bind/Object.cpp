/*
 * Gives scripts the base class of engine objects with its name and id, and the static calls that
 * clone and destroy objects or keep them across scene loads. Instantiate is one name over five
 * overloads: the type of the original picks the GameObject or the Component path, and the
 * remaining arguments pick a parent or a placement.
 */
#include "engine/core/Destroy.h"
#include "engine/core/Transform.h"
#include "engine/template/Instantiate.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Object(lua_State* L) {
    using O = engine::Object;
    using engine::GameObject;
    using engine::Transform;
    script::ClassBuilder<O>(L, "Object")
        .ReadOnly("name", &O::GetName)
        .Method("GetInstanceID", &O::GetInstanceID)
        .Static("Instantiate",
                [](GameObject& original) { return engine::Instantiate(&original); },
                [](GameObject& original, Transform* parent) { return engine::Instantiate(&original, parent); },
                [](GameObject& original, engine::Vector3 pos, engine::Quaternion rot) {
                    // Position and rotation must come together, and this form, for GameObjects
                    // alone, takes no parent.
                    return engine::Instantiate(&original, pos, rot);
                },
                [](engine::Component& original) { return engine::InstantiateComponent(&original); },
                [](engine::Component& original, Transform* parent) { return engine::InstantiateComponent(&original, parent); })
        .Static("Destroy", [](O* o) { engine::Destroy(o); }, [](O* o, float delay) { engine::Destroy(o, delay); })
        .Static("DestroyImmediate", [](O* o) { engine::Destroy(o); })
        .Static("DontDestroyOnLoad", [](GameObject& g) { engine::DontDestroyOnLoad(&g); });
}

}  // namespace host::bind
