#pragma once
// Pool: the idle cells of one template inside a ResourceManager.
//
// Made with a first copy of the template plus max(size, 1) more, each carrying a PoolObject
// named after the pool and parked under the pool's root object. NextAvailableObject hands out
// the top of the idle stack, growing the pool first when fewer than two objects are idle (by
// the inflation type); new copies are always made from the template, never from a cell in
// use, so they start clean. Idle objects are renamed to the pool name, re-parented under the
// root without keeping their world position and hidden at the end of the frame unless taken
// again meanwhile (the owner's end-of-frame task), so a cell taken back in the same frame
// never flickers off. Pools grow and never shrink.
//
// Ownership: owned by its ResourceManager; the objects are scene objects under its root (in
// use: wherever the taker put them), held by handle. Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "view/list/PoolInflationType.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace host {

class PoolObject;
class ResourceManager;

class Pool {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    std::vector<engine::ObjectRef<PoolObject>> availableObjStack;  // top at the back
    engine::ObjectRef<engine::GameObject> rootObj;
    float lastUsedTime = 0;  // engine time of the last take
    PoolInflationType inflationType = PoolInflationType::INCREMENT;
    std::string poolName;
    int objectsInUse = 0;

    // Makes the root object (poolName + "Pool") under `parent` and the first copies.
    Pool(std::string name, TemplatePtr source, int initialCount, PoolInflationType type, ResourceManager& owner,
         engine::Transform* parent);

    // The next idle object (see above), activated when autoActive; null only when no copy can
    // be made.
    engine::GameObject* NextAvailableObject(bool autoActive);
    // Takes back an object of this pool (the caller checked it is one); an idle one stays as it is.
    void ReturnObjectToPool(PoolObject& po);
    // Objects this pool made that still exist.
    int LiveObjectCount() const;

private:
    void _AddObjectToPool(PoolObject& po);
    PoolObject* _NewObjectInstance();
    void _Grow(int count);
    void _DropDeadIdle();

    TemplatePtr _source;
    ResourceManager* _owner;
    std::vector<engine::ObjectRef<engine::GameObject>> _made;
};

}  // namespace host
