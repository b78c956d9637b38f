#pragma once
// Destroying objects and keeping them across scene loads.
//
// Destroy(gameObject): at once, OnDisable for the subtree's running components (parent first,
// components in order), then OnDestroy for every component that had its Awake (parent first);
// then the subtree's tasks end, it leaves its parent or scene, and every object in it is
// marked destroyed (it still exists inside its own callbacks). Memory is freed at frame end.
// Destroy(component): the same for one component; a Transform cannot be destroyed alone.
// Destroy(other object, e.g. an asset): marks it destroyed; its owner frees it.
// A positive delay destroys after that many seconds of scaled time (if it still exists).
// Destroying something already destroyed does nothing. Main thread only.
namespace engine {

class Object;
class GameObject;

void Destroy(Object* object, float delaySeconds = 0);
// Keeps a root object (a child: its root, with a warning) through single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
