#pragma once
// PoolMgr: creates the named pools and keeps them by name in poolGameObjectDict.
//
// CreatePool(name) makes a scene object "<name>PoolGameObject" (the pool "Effect" lives on
// EffectPoolGameObject) that survives scene loads, adds a PoolGameObject and registers it.
// A name registered already: while that pool still exists it is returned as it is (reuse,
// with a warning), so a name always maps to exactly one live pool and nothing it holds is
// lost; a registered pool that no longer exists (its object destroyed, or the engine that
// owned it gone) is replaced by a new one.
//
// Ownership: the dictionary holds handles; the pools belong to their scene objects.
// Threading: main thread only.
#include <string>
#include <unordered_map>

#include "engine/core/ObjectRef.h"

namespace host {

class PoolGameObject;

class PoolMgr {
public:
    static PoolGameObject* CreatePool(const std::string& name);
    // The live pool registered under name, or null.
    static PoolGameObject* GetPool(const std::string& name);

    static std::unordered_map<std::string, engine::ObjectRef<PoolGameObject>>& poolGameObjectDict();
};

}  // namespace host
