#pragma once
// Main: the component that starts the scripts on scenes run without the launcher. On Awake it
// keeps the screen awake, hooks scene loads (SceneHelper), creates the resource manager first
// (which fixes the bundle directories the script bundle is opened from), sets the script
// directory name to "luanew" and starts LuaMgr with the main script "Main".
// Threading: main thread only.
#include "engine/core/Component.h"

namespace host {

class Main : public engine::Component {
public:
    Main() = default;
    const char* TypeName() const override { return "Main"; }

protected:
    void Awake() override;
};

}  // namespace host
