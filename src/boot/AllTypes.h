#pragma once
// RegisterAllTypes: registers every component type the engine and the host know, so that
// scenes and templates can carry any of them. gamehost calls it at start-up and gamepack before
// it validates templates, so both accept exactly the same set. Idempotent; main thread only.
namespace host {
void RegisterAllTypes();
}  // namespace host
