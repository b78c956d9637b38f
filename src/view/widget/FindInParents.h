#pragma once
// FindInParents<T>(go): null for a null object; go's own T when it has one; otherwise the
// first T found walking up its parent chain (inactive objects and disabled components
// included, as the drag-and-drop icons need the canvas they sit on whatever its state).
// Threading: main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace host {

template <class T>
T* FindInParents(engine::GameObject* go) {
    if (!go) return nullptr;
    if (T* own = go->GetComponent<T>()) return own;
    for (engine::Transform* t = go->GetTransform()->GetParent(); t; t = t->GetParent())
        if (T* found = t->GetGameObject()->GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace host
