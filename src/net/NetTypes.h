#pragma once
// RegisterNetTypes: registers the network services' components with the engine TypeRegistry
// ("ClientSocketBehaviour", "HttpHelper"), so scenes and tools know them. Idempotent. Main
// thread, at start-up.
namespace host {

void RegisterNetTypes();

}  // namespace host
