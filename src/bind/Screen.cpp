/*
 * Exposes screen size, sleep, orientation and resolution settings to scripts as static members of
 * one table. Reads and writes go straight to the engine's static accessors, so no state is kept
 * here. Orientation is the exception in form: it crosses as an integer and is range-checked on the
 * way in.
 */
#include "engine/platform/Screen.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Screen(lua_State* L) {
    using S = engine::Screen;
    auto& classes = script::LuaRuntime::From(L).Classes();
    // The numbers run from 0 to 5 without gaps, which lets the orientation setter test a simple
    // range; a new entry means widening that test.
    classes.RegisterEnum("ScreenOrientation", {{"Unknown", 0}, {"Portrait", 1}, {"PortraitUpsideDown", 2},
                                               {"LandscapeLeft", 3}, {"LandscapeRight", 4}, {"AutoRotation", 5}});
    // The values come from the engine's own constants, so what a script assigns to sleepTimeout is
    // what the engine compares with.
    classes.RegisterEnum("SleepTimeout", {{"NeverSleep", S::NeverSleep}, {"SystemSetting", S::SystemSetting}});
    script::ClassBuilder<StaticClass<S>>(L, "Screen")
        .StaticReadOnly("width", [] { return S::width(); })
        .StaticReadOnly("height", [] { return S::height(); })
        .StaticReadOnly("dpi", [] { return S::dpi(); })
        .StaticProperty("fullScreen", [] { return S::fullScreen(); }, [](bool on) { S::SetFullScreen(on); })
        .StaticProperty("sleepTimeout", [] { return S::sleepTimeout(); }, [](int v) { S::SetSleepTimeout(v); })
        .StaticProperty("orientation", [] { return static_cast<int>(S::orientation()); }, [](int o) {
            // Rejects numbers with no entry in the table above before the cast: 5 passes as
            // AutoRotation, 6 throws.
            if (o < 0 || o > 5) throw std::invalid_argument("not a ScreenOrientation value");
            S::SetOrientation(static_cast<engine::ScreenOrientation>(o));
        })
        .StaticProperty("autorotateToLandscapeLeft", [] { return S::autorotateToLandscapeLeft(); },
                        [](bool v) { S::SetAutorotateToLandscapeLeft(v); })
        .StaticProperty("autorotateToLandscapeRight", [] { return S::autorotateToLandscapeRight(); },
                        [](bool v) { S::SetAutorotateToLandscapeRight(v); })
        .StaticProperty("autorotateToPortrait", [] { return S::autorotateToPortrait(); },
                        [](bool v) { S::SetAutorotateToPortrait(v); })
        .StaticProperty("autorotateToPortraitUpsideDown", [] { return S::autorotateToPortraitUpsideDown(); },
                        [](bool v) { S::SetAutorotateToPortraitUpsideDown(v); })
        .Static("SetResolution", [](int w, int h, bool full) { S::SetResolution(w, h, full); });
}

}  // namespace host::bind
