/*
 * Reads package files through URLs and turns them into settings and scenes. Fetch drives a web
 * request by running engine frames until it finishes, and LoadSettings passes the resulting JSON
 * entries to Settings. Scenes take a separate path: InstallSceneSource registers a callback that
 * reads the scene text itself and builds objects from it.
 */
#include "UrlPackage.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/net/BundleFetcher.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/template/SceneLoader.h"

using namespace engine;

std::optional<std::string> UrlPackage::Fetch(Engine& engine, const std::string& relative, std::string& error,
                                             double timeoutSeconds) {
    const std::string url = Paths::PackageFile(relative);
    auto request = WebRequest::Get(url);
    request->SendWebRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!request->IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) {
            request->Abort();
            error = url + ": no answer";
            return std::nullopt;
        }
        // The deadline is tested only between frames, so one long frame can overrun it.
        engine.RunFrames(1);
    }
    if (!request->Error().empty()) {
        error = url + ": " + request->Error();
        return std::nullopt;
    }
    return request->GetDownloadHandler()->Text();
}

bool UrlPackage::LoadSettings(Engine& engine) {
    std::string error;
    auto text = Fetch(engine, "settings.json", error);
    if (!text) return true;  // a package without settings keeps the built-in defaults
    // With exceptions off, malformed text gives a discarded value, which fails the object test
    // below just as a valid array does.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Errorf("gamehost: {} is not a JSON object", Paths::PackageFile("settings.json"));
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Strings are taken unquoted, since dump() would keep the JSON quotes; 30 becomes "30" and
        // true becomes "true". Nulls, arrays and nested objects are skipped.
        if (it->is_string())
            Settings::Override(it.key(), it->get<std::string>());
        else if (it->is_number() || it->is_boolean())
            Settings::Override(it.key(), it->dump());
    }
    return true;
}

void UrlPackage::InstallSceneSource() {
    static int id = 0;
    // A non-zero id marks the source as registered, so later calls add no second one.
    if (id) return;
    id = SceneManager::RegisterSceneSource([](const std::string& name, Scene&) {
        const std::string url = SceneLoader::BuiltInScenePath(name);
        // Tested on each load, not at installation, so the source declines whenever the package
        // directory is not a URL.
        if (url.empty() || !Paths::PackageDirIsUrl()) return false;
        std::optional<std::string> text;
        std::string error;
        if (auto local = Paths::FileUrlToPath(url)) {
            text = Files::ReadAllText(*local);
            if (!text) error = Files::LastError();
        } else {
            std::vector<std::uint8_t> bytes;
            if (BundleFetcher::Fetch(url, bytes, error)) text = std::string(bytes.begin(), bytes.end());
        }
        if (!text) {
            // Not a built-in scene of the package (or unreachable): other sources may know it.
            Log::Infof("gamehost: no built-in scene {} ({})", url, error);
            return false;
        }
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        try {
            // Thrown so that bad JSON and a std::exception from BuildObjects share one log line
            // and both return false.
            if (j.is_discarded()) throw std::runtime_error(url + ": not valid JSON");
            SceneLoader::BuildObjects(j, url, nullptr);
            return true;
        } catch (const std::exception& e) {
            Log::Errorf("Scene not loaded: {}", e.what());
            return false;
        }
    });
}
