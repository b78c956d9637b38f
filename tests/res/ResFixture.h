#pragma once
// Shared set-up of the resource tests: a package of real bundles (BundleWriter) with a
// manifest, written into a TempDir holding a package and a writable data directory, and an
// Engine on the virtual clock. Also the test peer that reaches ResMgr's private state.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/BundleWriter.h"
#include "engine/core/Engine.h"
#include "res/AsyncLoadAsset.h"
#include "res/BundleMap.h"
#include "res/PoolGameObject.h"
#include "res/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace host {

struct ResMgrTestPeer {
    static ResMgr::BundlePtr Load(ResMgr& r, const std::string& name) { return r.LoadAssetBundle(name, r.assetBundles); }
    static ResMgr::BundlePtr LoadNoDeps(ResMgr& r, const std::string& name) { return r.LoadAssetBundleNoDependencies(name); }
    static void InitImages(ResMgr& r) { r.InitImageAssetBundles(); }
    static void InitSounds(ResMgr& r) { r.InitSoundAssetBundles(); }
    static ResMgr::BundlePtr Image(ResMgr& r, const std::string& asset) { return r.GetImageAssetBundle(asset); }
    static const BundleMap& Loaded(ResMgr& r) { return r.assetBundles; }
    static const BundleMap& Images(ResMgr& r) { return r.imageAssetBundles; }
    static const BundleMap& Sounds(ResMgr& r) { return r.soundAssetBundles; }
    static PoolGameObject* EffPool(ResMgr& r) { return r.effPool.Get(); }
    static PoolGameObject* CharPool(ResMgr& r) { return r.charPool.Get(); }
    static PoolGameObject* SoundPool(ResMgr& r) { return r.soundPool.Get(); }
    static AsyncLoadAsset* Cache(ResMgr& r) { return r.asyncLoadAsset.Get(); }
    static std::size_t SpriteCount(ResMgr& r) { return r.sprites.size(); }
    static std::size_t ClipCount(ResMgr& r) { return r.audioclips.size(); }
    static void UnloadAndDestroyAll(ResMgr& r) { r.UnloadAndDestroyAll(); }
    static void UnloadAllPrefabQuiet(ResMgr& r) { r._UnloadAllPrefab(); }
};

namespace test {

using nlohmann::json;

// A scene object in the template JSON shape.
json Obj(const std::string& name, json components = json::array(), json children = json::array());
// A WAV payload (16-bit mono PCM at 8000 Hz) of that length.
std::string WavBytes(float seconds);

// A package: bundles in manifest order with their direct dependencies, and their assets.
class Package {
public:
    Package& Bundle(const std::string& name, std::vector<std::string> deps = {});
    Package& Template(const std::string& bundle, const std::string& name, const json& root);
    Package& Text(const std::string& bundle, const std::string& name, std::string_view text);
    Package& Clip(const std::string& bundle, const std::string& name, float seconds);
    // An animator controller of inline clips: (length, loop) each, named c0, c1, ...
    Package& Controller(const std::string& bundle, const std::string& name,
                        const std::vector<std::pair<float, bool>>& clips);
    Package& Asset(const std::string& bundle, const std::string& name, const std::string& type, std::string_view bytes);
    // Every bundle file and the manifest bundle "AssetBundle" into dir. withManifest=false
    // leaves the manifest out.
    void Write(const std::string& dir, bool withManifest = true) const;
    // Only the listed bundles' files (no manifest).
    void WriteOnly(const std::string& dir, const std::vector<std::string>& bundles) const;

private:
    engine::BundleWriter& _Writer(const std::string& bundle);
    std::vector<std::string> _order;
    std::map<std::string, std::vector<std::string>> _deps;
    std::map<std::string, engine::BundleWriter> _writers;
};

class ResTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PkgBundles() const { return tmp.Path("pkg/AssetBundle"); }
    std::string RwBundles() const { return tmp.Path("rw/AssetBundle"); }
    static ResMgr& Res() { return ResMgr::Inst(); }
    // Writes the package into the package directory and runs PreInit and Init.
    void Start(const Package& p) {
        p.Write(PkgBundles());
        Res().PreInit();
        Res().Init();
        log.Clear();  // start-up lines about bundles a test leaves out
    }
    void Frames(int n) { engine->RunFrames(n); }
    void RunFor(double seconds) { engine->RunFor(seconds); }

    static constexpr int kHideLayer = 8;
    gh::test::LogCapture log;
    gh::test::TempDir tmp{"resources"};
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace test
}  // namespace host
