/*
 * Gives scripts a static Application class and the two enums its integer results are compared
 * with. Most members ask the engine, platform or resource manager afresh on each read, while the
 * two settable properties live in variables of this file. Registering runs once per call with a
 * Lua state; the lambdas run later, when a script touches the member.
 */
#include "engine/core/Engine.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "res/ResMgr.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

// Declared without a body because it serves only as a template argument that makes this
// StaticClass a distinct type.
struct ApplicationTag;
// Process-wide, so a script's value outlasts the Lua state that set it; -1 until the first
// assignment.
int gTargetFrameRate = -1;
bool gRunInBackground = false;

// The platform names scripts compare against, as the engine's runtime-platform values.
int RuntimePlatform() {
    // These numbers must stay equal to the RuntimePlatform enum registered below; 13 is the answer
    // for whatever is neither Android nor iOS.
    if (engine::Platform::IsAndroid()) return 11;
    if (engine::Platform::IsIos()) return 8;
    return 13;
}

}  // namespace

void Application(lua_State* L) {
    auto& classes = script::LuaRuntime::From(L).Classes();
    classes.RegisterEnum("RuntimePlatform", {{"IPhonePlayer", 8}, {"Android", 11}, {"LinuxPlayer", 13}});
    // internetReachability returns the engine's enum cast to int, so these values must follow that
    // enum.
    classes.RegisterEnum("NetworkReachability", {{"NotReachable", 0},
                                                 {"ReachableViaCarrierDataNetwork", 1},
                                                 {"ReachableViaLocalAreaNetwork", 2}});
    script::ClassBuilder<StaticClass<ApplicationTag>>(L, "Application")
        .Static("Quit", [] {
            engine::Engine* e = engine::Engine::Current();
            // Quitting without an engine is an error, whereas isFocused below just answers false
            // in that case.
            if (!e) throw std::runtime_error("Application.Quit: no engine is running");
            engine::Log::Info("Application.Quit");
            e->RequestQuit();
        })
        .StaticReadOnly("platform", [] { return RuntimePlatform(); })
        .StaticReadOnly("isMobilePlatform", [] { return engine::Platform::IsAndroid() || engine::Platform::IsIos(); })
        .StaticReadOnly("isEditor", [] { return false; })
        .StaticReadOnly("persistentDataPath", [] { return engine::Paths::persistentDataPath(); })
        .StaticReadOnly("streamingAssetsPath", [] { return engine::Paths::packageDataPath(); })
        .StaticReadOnly("version", [] { return ResMgr::appVer(); })
        .StaticReadOnly("internetReachability", [] { return static_cast<int>(engine::Reachability::Get()); })
        .StaticReadOnly("isFocused", [] {
            engine::Engine* e = engine::Engine::Current();
            return e && e->HasFocus();
        })
        .StaticProperty("targetFrameRate", [] { return gTargetFrameRate; }, [](int v) { gTargetFrameRate = v; })
        .StaticProperty("runInBackground", [] { return gRunInBackground; }, [](bool v) { gRunInBackground = v; });
}

}  // namespace host::bind
