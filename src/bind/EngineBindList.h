#pragma once
// EngineBindList: the registration list of the engine's classes, value types, enumerations
// and static services that game scripts use (objects and components, transforms, the value
// types, time, application, screen, input, preferences, log, scenes, cameras, renderers,
// materials, textures, sprites, audio, animator, physics, web forms). Bases come before the
// classes derived from them. Threading: main thread.
#include "script/lua/Registration.h"

namespace host {

class EngineBindList {
public:
    static script::Registration::BindList GetBindList();
};

}  // namespace host
