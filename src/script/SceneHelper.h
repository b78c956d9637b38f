#pragma once
// SceneHelper: forwards every scene load the engine completes to one callback, `del`, which
// scripts set (and clear with nil). Init subscribes to the engine's scene-loaded event once per
// engine; later calls do nothing. The callback is a plain call with the scene and the mode.
// Threading: main thread only.
#include <functional>

#include "engine/core/SceneManager.h"

namespace engine {
class Scene;
}

namespace host {

class SceneHelper {
public:
    using SceneLoadDel = std::function<void(engine::Scene*, engine::LoadSceneMode)>;

    static inline SceneLoadDel del;

    static void Init();
    // Whether Init has subscribed to the current engine (tests).
    static bool IsInit();

private:
    static void _OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);

    static inline bool isInit = false;
};

}  // namespace host
