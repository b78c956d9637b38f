#pragma once
// PoolObject: the mark every cell of a ResourceManager pool carries: the name of the pool it
// belongs to and whether it is idle (true while it waits in the pool). The pool that made or
// adopted it is remembered, so an object from another manager's pool of the same name is
// recognised as foreign when it is given back.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace host {

class ResourceManager;

class PoolObject : public engine::Component {
public:
    // Serialized.
    std::string poolName;
    bool isPooled = false;

    PoolObject() = default;
    const char* TypeName() const override { return "PoolObject"; }

    // The manager whose pool this object belongs to; null for a template's own mark.
    ResourceManager* GetOwner() const { return _owner.Get(); }

private:
    friend class Pool;
    engine::ObjectRef<ResourceManager> _owner;
};

}  // namespace host
