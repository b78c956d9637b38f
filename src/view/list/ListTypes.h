#pragma once
// RegisterListTypes: registers the recycling list's components with the engine TypeRegistry so
// templates and scenes can carry them: "VantlistVertical" and "VantlistHorizontal" (the
// ScrollRect's fields, then "luaBehaviour", "prefabName", "totalCount", "poolSize",
// "threshold", "reverseDirection", "rubberScale"), "InitOnStart", "PoolObject" ("poolName",
// "isPooled") and "ResourceManager". Idempotent. Main thread, at start-up before templates load.
namespace host {

void RegisterListTypes();

}  // namespace host
