#pragma once
// RegisterTeachTypes: registers the tutorial hooks ("Teach", "Guide") with the engine
// TypeRegistry, with their serialized fields, so UI templates can carry them. Idempotent.
// Main thread, at start-up before templates load.
namespace host {

void RegisterTeachTypes();

}  // namespace host
