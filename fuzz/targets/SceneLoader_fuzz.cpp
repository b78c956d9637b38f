// A scene file ("<name>.scene.json" or a scene asset): its shape and objects, built into a
// scene that is then loaded and run for a few frames (host components dropped first).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/template/SceneLoader.h"

namespace {

std::string_view gText;

bool FillFromInput(const std::string& name, engine::Scene& into) {
    if (name != "FuzzScene") return false;
    nlohmann::json j = nlohmann::json::parse(gText, nullptr, false);
    if (j.is_discarded()) return false;
    try {
        engine::SceneLoader::BuildObjects(j, "FuzzScene.scene.json", nullptr);
    } catch (const std::exception&) {
        return false;
    }
    for (engine::GameObject* root : into.GetRootGameObjects()) fuzz::StripHostComponents(root);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    static const int source = engine::SceneManager::RegisterSceneSource(&FillFromInput);
    (void)source;
    gText = fuzz::Text(data, size);
    if (engine::SceneManager::LoadScene("FuzzScene")) e.RunFrames(2);
    fuzz::ClearScenes();
    return 0;
}
