#pragma once
// ResourceManager: a cell pool component on its own scene object, one Pool per template name.
// Templates come from the UI bundle through ResMgr ("ui.ab", the template cache).
//
// GetObjectFromPool(name, autoActive, autoCreate) makes the pool on first use when autoCreate
// is 1 or more (InitPool with that size, INCREMENT) and hands out its next object; without a
// pool it gives null. InitPool does nothing for an existing pool; a name the UI bundle does not
// hold logs "[ResourceManager] Invalide prefab name for pooling :<name>" and makes no pool.
// ReturnObjectToPool ignores objects without a PoolObject; an object of another pool (no pool
// of its name here, or one another manager made) logs "Trying to add object to incorrect pool
// {0} {1}" (its pool name, this pool's name or "-") and stays where it is.
//
// Idle objects that are active are deactivated by one frame task at the end of the frame, if
// they are still idle then. Destroying the manager's object destroys every idle object; objects
// in use belong to whoever holds them.
// Ownership: owns its pools. Threading: main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "view/list/Pool.h"
#include "view/list/PoolInflationType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace host {

class PoolObject;

class ResourceManager : public engine::Component {
public:
    std::unordered_map<std::string, std::unique_ptr<Pool>> poolDict;

    ResourceManager() = default;
    const char* TypeName() const override { return "ResourceManager"; }

    // A new root object "ResourceManager" + name carrying a ResourceManager, which is returned.
    static ResourceManager* Create(const std::string& name);

    void InitPool(const std::string& poolName, int size, PoolInflationType type = PoolInflationType::INCREMENT);
    engine::GameObject* GetObjectFromPool(const std::string& poolName, bool autoActive, int autoCreate);
    void ReturnObjectToPool(engine::GameObject* go);
    void ReturnTransformToPool(engine::Transform* t);

    // Objects of every pool that still exist, idle or in use.
    int LiveObjectCount() const;

protected:
    void OnDisable() override;

private:
    friend class Pool;
    // Deactivates po at the end of this frame if it is still idle then.
    void _HideWhenStillIdle(PoolObject& po);
    engine::FrameTask _HideAtEndOfFrame();

    std::vector<engine::ObjectRef<PoolObject>> _toHide;
    bool _hiding = false;
};

}  // namespace host
