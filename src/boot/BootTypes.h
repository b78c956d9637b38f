#pragma once
// RegisterBootTypes: registers the launcher's components with the engine's type registry so
// scenes and templates can carry them: "Launch" (the boot scene's camera object) and
// "DialogBox" (okBtn, noBtn, content). Also registers the UI toolkit and the resource layer's
// types they build on. Idempotent; main thread only.
namespace host {

void RegisterBootTypes();

}  // namespace host
