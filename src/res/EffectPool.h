#pragma once
// EffectPool: a pool of fire-and-forget effects that scripts create for themselves. An effect
// handed out comes back by itself after its template's `lifecycle`; idle effects stay active
// and are hidden by layer ("Hide") at the scene root instead of being deactivated, so handing
// one out again costs a layer change and a restart of its particle systems.
//
// lifecycle is the longest animation clip (animators of active parts with a controller) or
// particle-system duration of the template, loops counted like the rest, 0 without either.
//
// Missing template: InitPool keeps a pool without template (lifecycle 0) and logs a warning;
// PlayAutoDestroy then hands out an idle effect if one is left, else logs and returns null.
//
// Ownership: the component owns its pools; effects are scene objects held by handle; the
// returns are frame tasks of this component and end with it. Threading: main thread only.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Template;
}  // namespace engine

namespace host {

class EffectPool : public engine::Component {
public:
    static constexpr int kDefaultMaxCount = 30;

    struct PoolObject {
        engine::ObjectRef<engine::GameObject> go;
        std::vector<engine::ObjectRef<engine::ParticleSystem>> particleSystems;  // active parts, at copy time
    };
    struct Pool {
        std::deque<PoolObject> despawnList;  // idle, oldest first
        std::shared_ptr<engine::Template> prefabs;
        float lifecycle = 0;
        int maxCount = kDefaultMaxCount;
    };

    // A new scene object "EffectPool" with this component (not kept through scene loads).
    static EffectPool* Create();

    const char* TypeName() const override { return "EffectPool"; }

    // Makes the pool of a template (keeping an existing pool's maxCount), rereads the template
    // and recomputes lifecycle.
    void InitPool(const std::string& prefabsName, int maxCount) { _InitPool(prefabsName, maxCount); }
    // The oldest living idle effect (shown, particles replayed) or a new copy; it returns by
    // itself after lifecycle seconds. The caller may move and parent it.
    engine::GameObject* PlayAutoDestroy(const std::string& prefabsName);

    // The pool of a template, or null.
    const Pool* FindPool(const std::string& prefabsName) const;
    // The longest clip or particle system of the template's active parts (see above).
    static float ComputeLifecycle(const engine::Template* prefabs);

    std::unordered_map<std::string, std::shared_ptr<Pool>> poolMgr;

private:
    Pool& _InitPool(const std::string& prefabsName, int maxCount);
    engine::FrameTask DeleyDestroy(PoolObject po, std::shared_ptr<Pool> pool);
};

}  // namespace host
