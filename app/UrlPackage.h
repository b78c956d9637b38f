#pragma once
// UrlPackage: start-up reads of a package data directory given as a URL (file:// or
// http(s)://), as on a device whose packaged files are only reachable through web requests.
// The reads go through the engine's web requests and run engine frames until they are done,
// so they are only for the moments before the boot scene exists.
//
// Threading: main thread, with an Engine running no scene yet.
#include <optional>
#include <string>

namespace engine {
class Engine;
}

class UrlPackage {
public:
    // The text of a package file; nullopt with the reason in error. Gives up after
    // timeoutSeconds of wall time.
    static std::optional<std::string> Fetch(engine::Engine& engine, const std::string& relative, std::string& error,
                                            double timeoutSeconds = 30);
    // Applies the package's "settings.json" (when it has one) under the command line's
    // overrides. False (logged) when the file is there but damaged.
    static bool LoadSettings(engine::Engine& engine);
    // Registers a scene source for the package's built-in scenes (scenes/<name>.scene.json):
    // each load fetches the file synchronously, as bundle opens do (file:// from disk,
    // http(s):// through the HTTP client). Idempotent.
    static void InstallSceneSource();
};
