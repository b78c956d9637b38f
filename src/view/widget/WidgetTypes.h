#pragma once
// RegisterWidgetTypes: registers the layout and input widgets (src/view/widget) with the
// engine TypeRegistry, with their serialized fields, so templates can carry them. Registers
// the UI toolkit's and the script host's types first (the widgets derive from and point at
// them). Idempotent. Main thread, at start-up before templates load.
namespace host {

void RegisterWidgetTypes();

}  // namespace host
