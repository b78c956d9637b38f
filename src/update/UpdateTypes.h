#pragma once
// RegisterUpdateTypes: registers the hot update's components with the engine's type registry,
// so the "UpdateDownload" template can carry its screen component (slider, loadString,
// percent, downloadString) and tools can name the download holder's component. Registers the
// UI toolkit's types first. Idempotent; main thread only.
namespace host {

void RegisterUpdateTypes();

}  // namespace host
