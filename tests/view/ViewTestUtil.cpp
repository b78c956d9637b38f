/*
 * Resets the static ResMgr, layer and screen state around a test and can write a small asset
 * package for it to load. The constructor publishes two in-memory shaders and two property ids
 * through ResMgr's statics. A test that needs real loading calls StartResources, which writes
 * bundles and a manifest into the temp directory and starts a new ResMgr on them. The destructor
 * clears those statics again, since they outlive the fixture object.
 */
#include "ViewTestUtil.h"

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Layers.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "res/LayerUtil.h"

namespace viewtest {

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.virtualClock = true;
    o.frameTime = 1.0 / 32;
    o.fixedDeltaTime = 1.0 / 32;
    return o;
}

ViewTest::ViewTest() : engine(Options()) {
    host::ResMgr::DestroyInstance();
    engine::Screen::Reset();
    engine::Layers::ResetDefaults();
    engine::Layers::SetLayerName(kHideLayer, "Hide");
    engine::Layers::SetLayerName(kSkillUiLayer, "SkillUI");
    transparent = engine::Shader::Create("Custom/Transparent", {"_Color", "_MainTex"}, 3000);
    dissolve = engine::Shader::Create("Custom/Dissolve/Height/Opaque", {"_Height", "_DissTexture", "_DissolveColor"});
    host::ResMgr::_Color = engine::Shader::PropertyToID("_Color");
    host::ResMgr::_TintColor = engine::Shader::PropertyToID("_TintColor");
    host::ResMgr::TransparentShader = transparent;
    host::ResMgr::DissolveShader = dissolve;
}

// Runs before the members are destroyed, so ResMgr goes while the engine and the temp directory
// still exist. ToonyShader and the LayerUtil layers are cleared too, though the constructor leaves
// them alone, so no value set during a test reaches the next.
ViewTest::~ViewTest() {
    host::ResMgr::DestroyInstance();
    host::ResMgr::TransparentShader = nullptr;
    host::ResMgr::DissolveShader = nullptr;
    host::ResMgr::ToonyShader = nullptr;
    host::ResMgr::_Color = 0;
    host::ResMgr::_TintColor = 0;
    host::LayerUtil::DefaultLayer = host::LayerUtil::HideLayer = 0;
    engine::Paths::Reset();
    engine::Layers::ResetDefaults();
    engine::Screen::Reset();
}

void ViewTest::StartResources(const Bundles& bundles) {
    host::ResMgr::DestroyInstance();
    engine::Paths::SetPackageDir(tmp.MakeDir("pkg"));
    engine::Paths::SetWritableDir(tmp.MakeDir("rw"));
    const std::string dir = tmp.MakeDir("pkg/AssetBundle");
    engine::AssetBundleManifest manifest;
    std::string error;
    for (const auto& [bundle, assets] : bundles) {
        engine::BundleWriter writer(bundle);
        for (const BundleAsset& a : assets) EXPECT_TRUE(writer.AddAsset(a.name, a.type, a.bytes)) << a.name;
        EXPECT_TRUE(writer.Write(dir + "/" + bundle, error)) << error;
        manifest.AddBundle(bundle, {});
    }
    // Written after the loop, once each bundle has been added, and before PreInit and Init start
    // on the package. EXPECT_TRUE records a failed write but lets the start-up go on.
    EXPECT_TRUE(engine::BundleWriter::ForManifest(manifest).Write(dir + "/AssetBundle", error)) << error;
    host::ResMgr::Inst().PreInit();
    host::ResMgr::Inst().Init();
    log.Clear();  // start-up lines about the bundles a test leaves out
}

std::string ViewTest::Png(int w, int h) {
    engine::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel32(x, y, engine::Color32(255, 255, 255, 255));
    std::vector<std::uint8_t> png = t.EncodeToPNG();
    // The iterator range keeps zero bytes inside the PNG, where a C-string conversion would stop.
    return std::string(png.begin(), png.end());
}

}  // namespace viewtest
