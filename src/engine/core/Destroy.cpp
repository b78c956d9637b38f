/*
 * Sorts a destroy request by the object's dynamic type and passes game objects and components to
 * the current engine's Lifecycle, at once or after a delay. It also moves root objects into the
 * scene that outlives loads. Null and already destroyed objects are ignored.
 */
#include "engine/core/Destroy.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

void Destroy(Object* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    auto* g = dynamic_cast<GameObject*>(object);
    auto* c = g ? nullptr : dynamic_cast<Component*>(object);
    if (!g && !c) {
        if (dynamic_cast<Scene*>(object)) {
            Log::Error("Destroy: a scene is unloaded with SceneManager::UnloadScene, not destroyed.");
            return;
        }
        // Assets are marked at once even when a delay was given, since the delay is looked at only
        // further down, and they need no live Engine.
        object->MarkDestroyed();  // an asset: its owner frees it
        return;
    }
    Engine* e = Engine::Current();
    if (!e) return;
    // Zero, negative and NaN delays all fail this test and destroy immediately.
    if (delaySeconds > 0) {
        e->GetLifecycle().ScheduleDestroy(object, delaySeconds);
        return;
    }
    if (g)
        e->GetLifecycle().DestroyGameObject(g);
    else
        e->GetLifecycle().DestroyComponent(c);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    Transform* t = object->GetTransform();
    while (t->GetParent()) t = t->GetParent();
    // The whole tree moves with its root, so siblings of the object passed in are kept as well.
    GameObject* root = t->GetGameObject();
    if (root != object)
        Log::Warningf("DontDestroyOnLoad only works for root objects; keeping '{}', the root of '{}'.", root->name,
                      object->name);
    if (root->IsDetached()) {
        Log::Errorf("DontDestroyOnLoad: '{}' is a prototype outside every scene.", root->name);
        return;
    }
    Engine* e = Engine::Current();
    if (!e) return;
    root->_dontDestroyOnLoad = true;
    SceneManager::MoveGameObjectToScene(root, e->Scenes().DontDestroyScene());
}

}  // namespace engine
