#pragma once
// RegisterTeachTypes: registers the tutorial hooks ("Teach", "Guide") with the engine
// TypeRegistry, with their serialized fields, so UI templates can carry them. A template gives
// Teach's `type` as "teachType", since a component's "type" names its class there; "type"
// itself is registered too (copies, field access by name). Idempotent.
// Main thread, at start-up before templates load.
namespace host {

void RegisterTeachTypes();

}  // namespace host
