#pragma once
// RegisterBootTypes: registers the launcher's components with the engine's type registry so
// scenes and templates can carry them: "Launch" (the boot scene's camera object) and
// "DialogBox" (okBtn, noBtn, content). Also registers what the boot scene and its templates
// build on: the UI toolkit, the world components, the resource layer's types and the hot
// update's screen. Idempotent; main thread only.
namespace host {

void RegisterBootTypes();

}  // namespace host
