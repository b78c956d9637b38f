// ResMgr start-up (PreInit, Init), the resets, font and shader preparation.
#include "ResFixture.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/Font.h"
#include "engine/asset/Shader.h"
#include "engine/asset/ShaderVariantCollection.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/asset/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/template/Template.h"
#include "res/LayerUtil.h"
#include "res/PoolMgr.h"

namespace host {
namespace {

using test::Obj;
using Peer = ResMgrTestPeer;
using Names = std::vector<std::string>;

// Start of the log line for a bundle that cannot be opened ("reading AssetBundle failed!"); the
// full path follows directly, without a separator, which is why tests append the path to it.
const std::string kStartupLoadFail = "读取AssetBundle失败！";

std::string Tag(const ResMgr::BundlePtr& b) {
    auto t = b ? b->LoadAsset<engine::TextAsset>("tag") : nullptr;
    return t ? std::string(t->Text()) : "<none>";
}

// Adds no package of its own: the tests differ in what lies on disk before PreInit, so each writes
// its files first and then runs the start-up steps it needs.
class ResMgrStartupTest : public test::ResTest {};

// Two separate choices are tested: which manifest names the bundles, and which copy of a bundle
// file is opened. The flag affects only the first, and only in PreInit.
TEST_F(ResMgrStartupTest, PreInitChoosesTheManifestByNeedInstallButOpensBundlesWritableFirst) {
    // Package: ui.ab -> img_new.ab; writable (older): ui.ab -> img_old.ab.
    test::Package pkg, rw;
    // The dependency has a different name on each side, so the list of opened bundles reveals
    // which manifest was read, while the "tag" text reveals which directory a file came from.
    pkg.Bundle("ui.ab", {"img_new.ab"}).Text("ui.ab", "tag", "pkg").Bundle("img_new.ab").Text("img_new.ab", "tag", "pkg");
    rw.Bundle("ui.ab", {"img_old.ab"}).Text("ui.ab", "tag", "rw").Bundle("img_old.ab").Text("img_old.ab", "tag", "rw");
    pkg.Write(PkgBundles());
    rw.Write(RwBundles());
    struct Case {
        bool needInstall;
        Names loaded;
    } cases[] = {{true, {"ui.ab", "img_new.ab"}}, {false, {"ui.ab", "img_old.ab"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needInstall);
        ResMgr::needInstallProvider = [&] { return c.needInstall; };
        Res().PreInit();
        // With the flag set the package manifest gives ui.ab and img_new.ab; without it the
        // writable one gives ui.ab and img_old.ab.
        EXPECT_EQ(Peer::Loaded(Res()).Names(), c.loaded);
        EXPECT_EQ(Tag(Res().GetAssetBundle("ui.ab")), "rw");  // the older writable copy
        // Init never consults the flag: the writable manifest.
        Res().Init();
        // In the first round the map held img_new.ab before this call, so Init has to rebuild the
        // map from its own manifest instead of adding to it.
        EXPECT_EQ(Peer::Loaded(Res()).Names(), (Names{"ui.ab", "img_old.ab"}));
    }
}

// PreInit may run again in a living process. The pool objects and the asset holder must be the
// same ones afterwards, since others may keep pointers to them, but their contents and the opened
// bundles must be new.
TEST_F(ResMgrStartupTest, SecondPreInitKeepsPoolsAndHolderAndReopensUi) {
    test::Package p;
    p.Bundle("ui.ab").Template("ui.ab", "Panel", Obj("Panel"));
    p.Bundle("effect.ab").Template("effect.ab", "eff_a", Obj("eff_a"));
    Start(p);
    PoolGameObject* eff = Peer::EffPool(Res());
    AsyncLoadAsset* holder = Peer::Cache(Res());
    ASSERT_TRUE(eff && holder);
    EXPECT_EQ(eff->GetGameObject()->name, "EffectPoolGameObject");
    EXPECT_TRUE(eff->GetGameObject()->IsDontDestroyOnLoad());
    EXPECT_EQ(Peer::CharPool(Res())->GetGameObject()->name, "CharacterPoolGameObject");
    EXPECT_EQ(Peer::SoundPool(Res())->GetGameObject()->name, "SoundPoolGameObject");
    EXPECT_EQ(holder->GetGameObject()->name, "AsyncLoadAsset");
    EXPECT_TRUE(holder->GetGameObject()->IsDontDestroyOnLoad());

    // An ObjectRef turns false when its object is destroyed, so it can be tested after the reset
    // where a raw pointer could not.
    engine::ObjectRef<engine::GameObject> out = Res().InstantiateEffSync("eff_a");
    auto panel = Res().LoadUIPrefab("Panel");
    auto ui = Res().GetAssetBundle("ui.ab");
    ASSERT_TRUE(out && panel && ui);

    Res().PreInit();
    EXPECT_EQ(Peer::EffPool(Res()), eff);
    EXPECT_EQ(Peer::Cache(Res()), holder);
    EXPECT_FALSE(out);                     // pools emptied
    EXPECT_FALSE(panel->IsAlive());        // loaded assets destroyed with their bundles
    EXPECT_TRUE(holder->prefads.empty());
    ASSERT_NE(Res().GetAssetBundle("ui.ab"), nullptr);
    // The earlier bundle is still held in ui, so this compares two distinct objects under one name
    // and shows the old one was not simply kept in the map.
    EXPECT_NE(Res().GetAssetBundle("ui.ab"), ui);  // reopened from scratch
    // effect.ab is in the manifest too but is missing here, because the effect bundles are opened
    // by Init and not by PreInit.
    EXPECT_EQ(Peer::Loaded(Res()).Names(), (Names{"ui.ab"}));  // only the ui family before Init
    auto again = Res().LoadUIPrefab("Panel");
    EXPECT_TRUE(again && again->IsAlive());
}

// The four resets go from mild to thorough. All of them empty the pools, the prefab and clip
// caches and the on-demand map; the table holds what differs: whether category bundles stay open,
// whether assets from on-demand bundles live on, and how often the collection hook fires.
TEST_F(ResMgrStartupTest, ResetLevelsFollowTheirTable) {
    struct Case {
        const char* name;
        void (*run)(ResMgr&);
        bool categoriesOpen;   // loaded-bundle map kept
        bool mapsKept;         // image and sound maps
        bool onDemandAlive;    // assets of on-demand bundles survive
        int collections;
    } cases[] = {
        {"_UnloadAllPrefab", [](ResMgr& r) { Peer::UnloadAllPrefabQuiet(r); }, true, true, true, 0},
        {"UnloadAllPrefab", [](ResMgr& r) { r.UnloadAllPrefab(); }, true, true, true, 1},
        {"UnloadAll", [](ResMgr& r) { r.UnloadAll(); }, false, false, true, 1},
        {"UnloadAndDestroyAll", [](ResMgr& r) { Peer::UnloadAndDestroyAll(r); }, false, false, false, 1},
    };
    test::Package p;
    p.Bundle("ui.ab", {"img.ab"}).Template("ui.ab", "Panel", Obj("Panel"));
    // The one dependency of ui.ab, so the image map has exactly one entry until a reset clears it;
    // sound_base.ab does the same for the sound map.
    p.Bundle("img.ab").Text("img.ab", "x", "x");
    p.Bundle("effect.ab").Template("effect.ab", "eff_a", Obj("eff_a"));
    p.Bundle("sound_base.ab").Clip("sound_base.ab", "click", 0.2f);
    // Start-up does not open this bundle. Asking for the character opens it on demand, which gives
    // the single entry expected in assetBundleCache.
    p.Bundle("hero.ab").Template("hero.ab", "Hero", Obj("Hero"));
    p.Write(PkgBundles());
    int collections = 0;
    ResMgr::collectHook = [&] { ++collections; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts up again, because the reset of the row before may have closed the
        // category bundles.
        Res().PreInit();
        Res().Init();
        engine::ObjectRef<engine::GameObject> out = Res().InstantiateEffSync("eff_a");
        engine::ObjectRef<engine::GameObject> hero = Res().InstantiateChar("Hero");
        // Keeps a handle on the loaded template itself. The spawned hero dies in every row, so
        // only the template shows whether closing the on-demand bundle also destroyed its assets.
        auto heroTemplate = Res().LoadCharPrefab("Hero");
        ASSERT_TRUE(Res().LoadUIPrefab("Panel") && Res().LoadSound("click") && out && hero);
        ASSERT_EQ(Res().assetBundleCache.size(), 1u);
        // Set back to zero here so that calls made during start-up and loading do not count
        // towards the reset.
        collections = 0;

        c.run(Res());
        EXPECT_FALSE(out);
        EXPECT_FALSE(hero);
        EXPECT_TRUE(Peer::Cache(Res())->prefads.empty());
        EXPECT_EQ(Peer::ClipCount(Res()), 0u);
        EXPECT_TRUE(Res().assetBundleCache.empty());
        // The spread is deliberate: UnloadAll closes the on-demand bundle but leaves the template
        // alive, and only UnloadAndDestroyAll takes the template with it.
        EXPECT_EQ(heroTemplate->IsAlive(), c.onDemandAlive);
        EXPECT_EQ(Res().GetAssetBundle("ui.ab") != nullptr, c.categoriesOpen);
        EXPECT_EQ(Peer::Images(Res()).size(), c.mapsKept ? 1u : 0u);
        EXPECT_EQ(Peer::Sounds(Res()).size(), c.mapsKept ? 1u : 0u);
        EXPECT_EQ(collections, c.collections);
        EXPECT_NE(Res().assetBundleManifest, nullptr);  // no reset touches the manifest
        EXPECT_TRUE(Peer::EffPool(Res()) && Peer::Cache(Res()));
    }
}

// UnloadAll closes the bundles but keeps the manifest object. On-demand loading needs it to find
// dependencies, so a character can still be loaded without another start-up.
TEST_F(ResMgrStartupTest, AfterUnloadAllTheManifestStaysUsableForOnDemandLoads) {
    test::Package p;
    p.Bundle("ui.ab").Template("ui.ab", "Panel", Obj("Panel"));
    p.Bundle("zuvuve.ab", {"shared.ab"}).Template("zuvuve.ab", "Zuvuve", Obj("Zuvuve"));
    p.Bundle("shared.ab").Text("shared.ab", "x", "x");
    Start(p);
    Res().UnloadAll();
    EXPECT_EQ(Res().GetAssetBundle("ui.ab"), nullptr);
    ASSERT_NE(Res().assetBundleManifest, nullptr);
    EXPECT_NE(Res().LoadCharPrefab("Zuvuve"), nullptr);
    // The requested bundle comes first and its dependency after it. shared.ab lands in this map
    // because no category map holds it any more.
    EXPECT_EQ(Res().assetBundleCache.Names(), (Names{"zuvuve.ab", "shared.ab"}));  // dependencies from the manifest
    EXPECT_EQ(Res().LoadData("anything"), std::nullopt);
}

// Two updates are needed to cover both ways of going stale. The first moves the manifest from the
// package to the writable directory; the second replaces the file at the same path, which a
// manifest remembered by path would miss.
TEST_F(ResMgrStartupTest, InitFollowsAManifestReplacedSinceTheLastRead) {
    test::Package p;
    p.Bundle("ui.ab").Bundle("data.ab").Text("data.ab", "tag", "v1");
    Start(p);
    EXPECT_EQ(Peer::Loaded(Res()).Names(), (Names{"ui.ab", "data.ab"}));
    // Resource updates put new manifests in the writable directory, one after another.
    for (const char* dep : {"extra.ab", "other.ab"}) {
        SCOPED_TRACE(dep);
        test::Package update;
        // Only the dependency of data.ab changes between rounds, so its name in the map tells
        // which manifest was used.
        update.Bundle("ui.ab").Bundle("data.ab", {dep}).Text("data.ab", "tag", "v2").Bundle(dep);
        update.Write(RwBundles());
        Res().Init();
        // On the second round extra.ab has to be gone as well as other.ab added, since the whole
        // list is compared.
        EXPECT_EQ(Peer::Loaded(Res()).Names(), (Names{"ui.ab", "data.ab", dep}));
        EXPECT_EQ(Tag(Res().GetAssetBundle("data.ab")), "v2");
    }
}

// A missing and a damaged manifest must end the same way: two log lines, a null manifest, lookups
// that answer empty, and pools that still exist.
TEST_F(ResMgrStartupTest, UnopenableManifestLeavesAnEmptyUsableCatalogue) {
    struct Case {
        const char* name;
        const char* manifestBytes;  // nullptr: no manifest file
    } cases[] = {{"missing", nullptr}, {"damaged", "not a zip at all"}};
    test::Package p;
    p.Bundle("ui.ab").Template("ui.ab", "Panel", Obj("Panel"));
    p.Bundle("effect.ab").Template("effect.ab", "eff_a", Obj("eff_a"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.Write(PkgBundles(), false);
        // Writing the package without a manifest would not remove one already there, so it is
        // deleted before each case.
        engine::Files::Delete(PkgBundles() + "/AssetBundle");
        if (c.manifestBytes) tmp.Write("pkg/AssetBundle/AssetBundle", c.manifestBytes);
        log.Clear();
        Res().PreInit();
        Res().Init();
        EXPECT_TRUE(log.Contains(kStartupLoadFail + PkgBundles() + "/AssetBundle")) << log.Dump();
        EXPECT_TRUE(log.Contains("No bundle manifest in " + PkgBundles() + "/AssetBundle")) << log.Dump();
        EXPECT_EQ(Res().assetBundleManifest, nullptr);
        // The file ui.ab is present on disk. It stays closed because without a manifest no bundle
        // is known by name.
        EXPECT_EQ(Res().GetAssetBundle("ui.ab"), nullptr);
        EXPECT_EQ(Res().LoadUIPrefab("Panel"), nullptr);
        EXPECT_EQ(Res().InstantiateEff("eff_a", 1), nullptr);
        EXPECT_EQ(Res().LoadData("x"), std::nullopt);
        EXPECT_EQ(Res().LoadSound("x"), nullptr);
        EXPECT_NE(Peer::EffPool(Res()), nullptr);  // the pools exist all the same
    }
}

// The three steps are no file, a good file and a broken file. The last one must keep 1.2.7 from
// the step before and not fall back to 1.0.1. PreInit reads the good file and Init the broken one,
// so both entry points are covered.
TEST_F(ResMgrStartupTest, ResourceVersionComesFromTheWritableUpdateFile) {
    test::Package p;
    p.Bundle("ui.ab");
    p.Write(PkgBundles());
    Res().PreInit();
    EXPECT_EQ(Res().resVer(), "1.0.1");  // no file: unchanged
    tmp.Write("rw/update.json", R"({"appVer":"1.1.3","resVer":"1.2.7"})");
    Res().PreInit();
    EXPECT_EQ(Res().resVer(), "1.2.7");
    tmp.Write("rw/update.json", "{ broken");
    Res().Init();
    EXPECT_EQ(Res().resVer(), "1.2.7");
    EXPECT_TRUE(log.Contains("unreadable", engine::LogType::Warning)) << log.Dump();
}

TEST_F(ResMgrStartupTest, InitPreparesFontShadersAndLayers) {
    test::Package p;
    // font.ab is reached as a dependency of ui.ab, which is how it gets opened before the font is
    // prepared.
    p.Bundle("ui.ab", {"font.ab"});
    p.Bundle("font.ab").Asset("font.ab", "txjzht", "font", R"({"name":"txjzht","fontSize":24})");
    // The text of "preload" lists the characters the font must have ready; the two letters are
    // checked one by one below.
    p.Bundle("data.ab").Text("data.ab", "preload", "AB");
    p.Bundle("shader.ab")
        .Asset("shader.ab", "transparent", "shader", R"({"name":"Custom/Transparent","properties":["_TintColor"]})")
        .Asset("shader.ab", "toon", "shader", R"({"name":"Custom/ToonSpecularOutline"})")
        .Asset("shader.ab", "DissolveByHeight", "shader", R"({"name":"Custom/Dissolve/Height/Opaque"})")
        .Asset("shader.ab", "MyShaderVariants", "shadervariants", R"({"shaders":["Custom/Transparent"]})");
    // Must come before Start, because the raycast mask is worked out from the layer names during
    // start-up. Layer 9 sets bit 9, and together with the bit of the unnamed layer the mask is
    // 0x80000200, negative as a signed int, which is why the check casts to unsigned.
    engine::Layers::SetLayerName(9, "Floor");
    Start(p);
    auto font = Res().GetAssetBundle("font.ab")->LoadAsset<engine::Font>("txjzht");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasCharacter(U'A') && font->HasCharacter(U'B'));
    EXPECT_EQ(ResMgr::_Color, engine::Shader::PropertyToID("_Color"));
    // The static ids must equal what the shader system hands out for the same names, or values set
    // through them would reach no property.
    EXPECT_EQ(ResMgr::_TintColor, engine::Shader::PropertyToID("_TintColor"));
    ASSERT_NE(ResMgr::TransparentShader, nullptr);
    EXPECT_TRUE(ResMgr::TransparentShader->HasProperty("_TintColor"));
    ASSERT_NE(ResMgr::ToonyShader, nullptr);
    ASSERT_NE(ResMgr::DissolveShader, nullptr);
    EXPECT_EQ(ResMgr::DissolveShader->name, "Custom/Dissolve/Height/Opaque");
    auto variants = Res().GetAssetBundle("shader.ab")->LoadAsset<engine::ShaderVariantCollection>("MyShaderVariants");
    EXPECT_TRUE(variants && variants->IsWarmedUp());
    EXPECT_EQ(LayerUtil::HideLayer, kHideLayer);
    // "Terrain" is unnamed: -1 wraps to bit 31.
    EXPECT_EQ(static_cast<unsigned>(LayerUtil::TerrainRaycastLayer), (1u << 9) | (1u << 31));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

// Start-up must carry on after a shader is not found: the error is logged, the field stays null,
// and the other shader and the property ids are still filled in.
TEST_F(ResMgrStartupTest, MissingDissolveShaderIsLoggedAndStartUpGoesOn) {
    test::Package p;
    p.Bundle("ui.ab");
    p.Bundle("shader.ab").Asset("shader.ab", "t", "shader", R"({"name":"Custom/Transparent"})");
    p.Write(PkgBundles());
    Res().PreInit();
    // Cleared between the two steps so that the expected error has to come from Init.
    log.Clear();
    Res().Init();
    EXPECT_TRUE(log.Contains("load shader [Custom/Dissolve/Height/Opaque] failed!", engine::LogType::Error)) << log.Dump();
    // The field is static, so a shader left from an earlier start-up in the same process would be
    // caught here.
    EXPECT_EQ(ResMgr::DissolveShader, nullptr);
    EXPECT_NE(ResMgr::TransparentShader, nullptr);
    EXPECT_EQ(ResMgr::_Color, engine::Shader::PropertyToID("_Color"));
}

// A pool name can be registered again in two situations. While the pool is alive the call warns
// and returns it; once its game object has been destroyed the entry is replaced, so the registry
// never answers with the dead pool.
TEST_F(ResMgrStartupTest, CreatePoolWithARegisteredNameReusesTheLivePool) {
    PoolGameObject* a = PoolMgr::CreatePool("Extra");
    EXPECT_EQ(PoolMgr::CreatePool("Extra"), a);
    EXPECT_TRUE(log.Contains("exists already", engine::LogType::Warning)) << log.Dump();
    engine::Destroy(a->GetGameObject());
    PoolGameObject* b = PoolMgr::CreatePool("Extra");  // the registered one is gone: replaced
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(PoolMgr::GetPool("Extra"), b);
    // The object name is the pool name followed by "PoolGameObject", the same pattern as the
    // effect, character and sound pools.
    EXPECT_EQ(b->GetGameObject()->name, "ExtraPoolGameObject");
}

}  // namespace
}  // namespace host
