/*
 * These tests pin down where ResMgr finds a prefab: first in a cache keyed by name, then in the
 * category's bundle if that is open, and otherwise in a bundle named after the prefab in lower
 * case. The test package holds templates of the same name in several bundles, each with a
 * differently named first child, and Mark reads that child to show which bundle served the
 * request.
 */
#include "res/AsyncLoadAsset.h"

#include "ResFixture.h"
#include "engine/asset/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"
#include "engine/template/Template.h"

namespace host {
namespace {

using test::Obj;
using Peer = ResMgrTestPeer;

// In the log this text is followed directly by the path of the bundle.
const std::string kLoadFail = "读取AssetBundle失败！";

// The name of a template's first child, which tells variants of one name apart.
std::string Mark(const ResMgr::TemplatePtr& t) {
    if (!t || !t->Root() || t->Root()->GetTransform()->GetChildCount() == 0) return "<none>";
    return t->Root()->GetTransform()->GetChild(0)->GetGameObject()->name;
}

class AsyncLoadAssetTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        pkg.Bundle("ui.ab")
            .Template("ui.ab", "Panel", Obj("Panel", {}, {Obj("ui")}))
            .Template("ui.ab", "Zed", Obj("Zed", {}, {Obj("ui")}));
        pkg.Bundle("zed.ab").Template("zed.ab", "Zed", Obj("Zed", {}, {Obj("char")}));
        pkg.Bundle("only.ab").Template("only.ab", "Only", Obj("Only", {}, {Obj("ondemand")}));
        pkg.Bundle("zuvuve.ab").Template("zuvuve.ab", "Zuvuve", Obj("Zuvuve", {}, {Obj("char")}));
        pkg.Bundle("panel.ab").Template("panel.ab", "Panel", Obj("Panel", {}, {Obj("ondemand")}));
        Start(pkg);
    }
    test::Package pkg;
};

TEST_F(AsyncLoadAssetTest, CacheServesATemplateAfterItsCategoryBundleClosed) {
    auto panel = Res().LoadUIPrefab("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Mark(panel), "ui");
    // The bundle is closed but the loaded template stays, so the next request must be served from
    // the cache with the same pointer.
    Res().GetAssetBundle("ui.ab")->Unload(false);
    EXPECT_EQ(Res().LoadUIPrefab("Panel"), panel);
    EXPECT_EQ(Peer::Cache(Res())->prefads.size(), 1u);
}

TEST_F(AsyncLoadAssetTest, SameNameAcrossCategoriesServesWhicheverLoadedFirst) {
    auto asChar = Res().LoadCharPrefab("Zed");  // character.ab is not open: zed.ab
    EXPECT_EQ(Mark(asChar), "char");
    // The cache does not know categories, so the copy from zed.ab now hides the one in ui.ab.
    EXPECT_EQ(Res().LoadUIPrefab("Zed"), asChar);
    EXPECT_EQ(Res().LoadEffPrefab("Zed"), asChar);
}

TEST_F(AsyncLoadAssetTest, OpenCategoryIsTheOnlyPlaceLookedInClosedOneFallsBackToOnDemand) {
    EXPECT_EQ(Res().LoadUIPrefab("Only"), nullptr);  // only.ab exists but ui.ab is open
    EXPECT_EQ(Res().assetBundleCache.size(), 0u);
    // Closes ui.ab and forgets the cached templates, so the same names now lead to only.ab and
    // panel.ab.
    Res().UnloadAll();
    EXPECT_EQ(Mark(Res().LoadUIPrefab("Only")), "ondemand");
    EXPECT_EQ(Mark(Res().LoadUIPrefab("Panel")), "ondemand");  // panel.ab, not ui.ab
}

TEST_F(AsyncLoadAssetTest, OnDemandTemplateIsCachedAndServedWithoutItsBundle) {
    auto z = Res().LoadCharPrefab("Zuvuve");
    ASSERT_NE(z, nullptr);
    auto bundle = Res().assetBundleCache.Find("zuvuve.ab");
    ASSERT_NE(bundle, nullptr);
    bundle->Unload(false);
    // With the file gone, a second load could not succeed by opening the bundle again.
    engine::Files::Delete(PkgBundles() + "/zuvuve.ab");
    EXPECT_EQ(Res().LoadCharPrefab("Zuvuve"), z);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(AsyncLoadAssetTest, MissesAreNotCachedAndSearchedAgain) {
    EXPECT_EQ(Res().LoadCharPrefab("Late"), nullptr);
    EXPECT_EQ(log.CountContaining(kLoadFail + PkgBundles() + "/late.ab"), 1) << log.Dump();
    EXPECT_EQ(Res().LoadCharPrefab("Late"), nullptr);
    // The second miss tries the file and logs again, so a bundle that appears later can still be
    // found.
    EXPECT_EQ(log.CountContaining(kLoadFail + PkgBundles() + "/late.ab"), 2) << log.Dump();
    test::Package late;
    late.Bundle("late.ab").Template("late.ab", "Late", Obj("Late"));
    late.WriteOnly(PkgBundles(), {"late.ab"});
    EXPECT_NE(Res().LoadCharPrefab("Late"), nullptr);
    EXPECT_EQ(Peer::Cache(Res())->prefads.count("Late"), 1u);
}

TEST(AsyncLoadAssetNoStart, LoadPrefabBeforePreInitGivesNullWithALogLine) {
    gh::test::LogCapture log;
    // Drops any instance left by earlier tests, since one that has run PreInit would hide this
    // case.
    ResMgr::DestroyInstance();
    EXPECT_EQ(ResMgr::Inst().LoadUIPrefab("Panel"), nullptr);
    EXPECT_TRUE(log.Contains("PreInit has not run")) << log.Dump();
    ResMgr::DestroyInstance();
}

}  // namespace
}  // namespace host
