#pragma once
// UiBindList: the registration list of the UI toolkit and its event system: event data, the
// event system, canvases, graphics, selectable controls with their one-argument events, layout
// components. Runs after EngineBindList (its classes derive from engine components).
// Threading: main thread.
#include "script/lua/Registration.h"

namespace host {

class UiBindList {
public:
    static script::Registration::BindList GetBindList();
};

}  // namespace host
