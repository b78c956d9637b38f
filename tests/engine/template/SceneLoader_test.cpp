/*
 * Loads scenes by name through SceneManager while SceneLoader is installed, and checks the
 * objects, references and lifecycle calls that result. Scene text comes from files in a temporary
 * package directory or from a bundle built in memory, and the bundle wins when both have the name.
 * SetUp sets the package directory and installs the loader, and TearDown undoes both, because
 * neither belongs to the fixture object.
 */
#include "engine/template/SceneLoader.h"

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/SceneAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Paths.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using gh::test::Journal;
using gh::test::TestButton;
using gh::test::TestMover;

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        gh::test::RegisterTestTypes();
        Journal().clear();
        Paths::SetPackageDir(package.path());
        SceneLoader::Install();
    }
    // Runs while the engine and the directory still exist. The loader goes first, so no scene can
    // be requested through it while the bundle is unloaded; the bundle is null in a test that
    // opened none.
    void TearDown() override {
        SceneLoader::Uninstall();
        if (bundle) bundle->Unload(true);
        Paths::Reset();
    }

    gh::test::LogCapture log;
    gh::test::TempDir package{"scenes"};
    Engine engine;
    std::shared_ptr<AssetBundle> bundle;
};

TEST_F(SceneLoaderTest, LoadsABuiltInSceneAndInitialisesItsRoots) {
    package.Write("scenes/Boot.scene.json", R"({"name":"Boot","objects":[
        {"name":"Main Camera","components":[{"type":"TestButton"},
            {"type":"TestMover","target":{"path":"/Canvas/Panel"},"button":{"path":""}}]},
        {"name":"Canvas","layer":"UI","components":[{"type":"TestButton"}],"children":[{"name":"Panel"}]}]})");
    Scene* scene = SceneManager::LoadScene("Boot");
    ASSERT_NE(scene, nullptr) << log.Dump();
    EXPECT_EQ(scene->Name(), "Boot");
    ASSERT_EQ(scene->RootCount(), 2);
    GameObject* camera = scene->GetRootGameObjects()[0];
    GameObject* canvas = scene->GetRootGameObjects()[1];
    EXPECT_EQ(camera->name, "Main Camera");  // scene objects keep their names
    EXPECT_EQ(GameObject::Find("Canvas/Panel"), canvas->GetTransform()->GetChild(0)->GetGameObject());
    // References between roots land on the scene's objects, not on a prototype.
    auto* mover = camera->GetComponent<TestMover>();
    // A leading slash starts at the scene's roots, while the empty path below means the
    // component's own object. Canvas comes after the camera in the list, so this reference can
    // only be resolved once both roots exist.
    EXPECT_EQ(mover->target.Get(), GameObject::Find("Canvas/Panel"));
    EXPECT_EQ(mover->button.Get(), camera->GetComponent<TestButton>());
    // Every root is built before any Awake runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Main Camera.Awake", "Main Camera.OnEnable", "Canvas.Awake",
                                                   "Canvas.OnEnable"}));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(SceneLoaderTest, BundleScenesComeFirstAndBadScenesChangeNothing) {
    package.Write("scenes/Lobby.scene.json", R"({"name":"Lobby","objects":[{"name":"BuiltIn"}]})");
    BundleWriter w("scene_lobby.ab");
    // The built-in file has the same scene name but a differently named object, so the root's name
    // tells which source was used.
    w.AddAsset("Lobby", SceneAsset::kAssetType, std::string_view(R"({"name":"Lobby","objects":[{"name":"FromBundle"}]})"));
    w.AddAsset("Broken", SceneAsset::kAssetType,
               std::string_view(R"({"name":"Broken","objects":[{"name":"X","components":[{"type":"NoSuchType"}]}]})"));
    std::string error;
    bundle = AssetBundle::LoadFromMemory(w.ToBytes(error), "scene_lobby.ab");
    ASSERT_NE(bundle, nullptr);

    Scene* lobby = SceneManager::LoadScene("Lobby");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetRootGameObjects().at(0)->name, "FromBundle");

    // The JSON of this scene is well formed; the unknown component type alone makes the load fail.
    Scene* broken = SceneManager::LoadScene("Broken");
    EXPECT_EQ(broken, nullptr);
    EXPECT_TRUE(log.Contains("NoSuchType", LogType::Error)) << log.Dump();
    EXPECT_EQ(SceneManager::GetActiveScene(), lobby);  // the current scene stays

    // A scene name is a plain name, not a path. Names with separators and the empty name give an
    // empty path, and loading them returns null.
    for (const char* bad : {"../Lobby", "a/b", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SceneLoader::BuiltInScenePath(bad), "");
        EXPECT_EQ(SceneManager::LoadScene(bad), nullptr);
    }
    EXPECT_EQ(SceneManager::GetActiveScene(), lobby);
}

}  // namespace
