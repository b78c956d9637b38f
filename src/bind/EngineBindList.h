#pragma once
// EngineBindList: the registration list of the engine's classes, value types, enumerations
// and static services that game scripts use (the value types and curves; objects and
// components, transforms, scenes; cameras, lights, renderers, particle systems, materials,
// textures, sprites, fonts; bundles; audio; animation; physics; web requests and forms; time,
// application and system information, screen, input, preferences, log). Bases come before
// the classes derived from them. Threading: main thread.
#include "script/lua/Registration.h"

namespace host {

class EngineBindList {
public:
    static script::Registration::BindList GetBindList();
};

}  // namespace host
