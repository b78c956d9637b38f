/*
 * Checks how bundle names become file paths, how bundles and their dependencies are opened, and
 * which map ends up holding them. The tests write small real bundle files into a temporary package
 * and writable directory, install a manifest straight into the manager and then call its loading
 * steps, partly through the test peer, without running PreInit or Init. Results are read from
 * three places: the order of names in the maps, the "tag" text that tells which directory a file
 * came from, and the number of logged failures. The manager is a process-wide singleton, so it has
 * to be destroyed before a new set of files is tried, and the manifest installed again after that.
 */
#include "res/ResMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/TextAsset.h"
#include "engine/asset/Texture2D.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ResFixture.h"

namespace host {

namespace {

using engine::AssetBundle;
using engine::AssetBundleManifest;
using engine::BundleWriter;
using Peer = ResMgrTestPeer;
using Names = std::vector<std::string>;

// Fixed start of the log line for a bundle that fails to open; the path follows at once. Counting
// lines with this text counts the attempts that failed.
const std::string kBundleLoadFail = "读取AssetBundle失败！";

// Picks the directory a file is written to and, through WriteBundle, the tag stored in it: "rw" or
// "pkg".
enum class Where { Writable, Package };

// Needs no Engine: the manager is created by the first Inst() call and gets only the manifest a
// test installs. Whatever a test opens outside the manager's maps it has to unload itself, since
// TearDown checks that no bundle is left open.
class ResMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A manager left over from an earlier test would still hold that test's manifest and open
        // bundles.
        ResMgr::DestroyInstance();
        engine::Paths::SetPackageDir(tmp.MakeDir("pkg"));
        engine::Paths::SetWritableDir(tmp.MakeDir("rw"));
    }
    void TearDown() override {
        // Destroying the manager closes the bundles in its maps, so this has to come before the
        // leak check below.
        ResMgr::DestroyInstance();
        engine::Paths::Reset();
        EXPECT_TRUE(AssetBundle::GetAllLoaded().empty()) << "a bundle outlived the manager";
    }

    std::string BundleDir(Where w) const { return tmp.Path(w == Where::Writable ? "rw/AssetBundle" : "pkg/AssetBundle"); }

    // A bundle file whose text asset "tag" says where it was written; extra text assets by name.
    std::string WriteBundle(Where w, const std::string& file, std::initializer_list<std::string> assets = {}) const {
        BundleWriter bw(file);
        bw.AddAsset("tag", "text", std::string_view(w == Where::Writable ? "rw" : "pkg"));
        // Each extra asset holds the file name as its text, so a test that reads one can tell
        // which bundle it came from.
        for (const auto& a : assets) bw.AddAsset(a, "text", std::string_view(file));
        std::string path = BundleDir(w) + "/" + file, error;
        EXPECT_TRUE(bw.Write(path, error)) << error;
        return path;
    }
    void WriteBundles(std::initializer_list<std::string> files) const {
        for (const auto& f : files) WriteBundle(Where::Package, f);
    }

    // Installs a manifest listing these bundles, in this order, with their direct dependencies.
    static void SetManifest(const std::vector<std::pair<std::string, Names>>& bundles) {
        // The manifest goes into the current instance, which Inst() creates if there is none. A
        // later DestroyInstance drops it with the manager, so tests that restart the manager must
        // call this again afterwards.
        auto m = std::make_shared<AssetBundleManifest>();
        for (const auto& [name, deps] : bundles) m->AddBundle(name, deps);
        ResMgr::Inst().assetBundleManifest = m;
    }

    static std::string Tag(const ResMgr::BundlePtr& b) {
        // A null bundle and a bundle without a tag give different texts, so a failed comparison
        // shows which of the two happened.
        if (!b) return "<null>";
        auto t = b->LoadAsset<engine::TextAsset>("tag");
        return t ? std::string(t->Text()) : "<no tag>";
    }

    gh::test::LogCapture log;
    gh::test::TempDir tmp{"res"};
};

// The rule under test: lower-case the name, take the writable copy if it exists, otherwise return
// the package path without checking it. For "Sub/Zuvuve.ab" the folder part of the request is
// lowered too, giving "sub/zuvuve.ab", while the base directory keeps its spelling.
TEST_F(ResMgrTest, BundleFilePathPrefersWritableAndLowerCasesOnlyTheFileName) {
    struct Case {
        const char* request;
        bool inWritable, inPackage;
        Where expected;
        const char* file;
    } cases[] = {
        {"ui.ab", true, true, Where::Writable, "ui.ab"},
        {"ui.ab", false, true, Where::Package, "ui.ab"},
        {"ui.ab", true, false, Where::Writable, "ui.ab"},
        {"ui.ab", false, false, Where::Package, "ui.ab"},  // no existence test on the package side
        {"UI.AB", true, true, Where::Writable, "ui.ab"},
        {"Sub/Zuvuve.ab", false, true, Where::Package, "sub/zuvuve.ab"},
        {"Ä_ui.ab", true, false, Where::Writable, "Ä_ui.ab"},  // non-ASCII bytes pass unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // Both directories are emptied for each case, as a writable copy left from the case before
        // would win over the package.
        engine::Files::DeleteDirectory(BundleDir(Where::Writable));
        engine::Files::DeleteDirectory(BundleDir(Where::Package));
        if (c.inWritable) WriteBundle(Where::Writable, c.file);
        if (c.inPackage) WriteBundle(Where::Package, c.file);
        EXPECT_EQ(ResMgr::GetAssetBundleFilePath(c.request), BundleDir(c.expected) + "/" + c.file);
    }
}

// Begins with neither directory holding the files, where the package path is the answer, and then
// adds the writable ones to see the answer switch.
TEST_F(ResMgrTest, FilePathAndManifestPathPreferWritable) {
    EXPECT_EQ(ResMgr::GetFilePath("Strings.json"), tmp.Path("pkg/Strings.json"));
    EXPECT_EQ(ResMgr::GetAssetBundleManifestPath(), tmp.Path("pkg/AssetBundle/AssetBundle"));
    tmp.Write("rw/Strings.json", "{}");
    // The content is no real manifest; choosing the path depends on the file being there and not
    // on what it holds.
    tmp.Write("rw/AssetBundle/AssetBundle", "x");
    EXPECT_EQ(ResMgr::GetFilePath("Strings.json"), tmp.Path("rw/Strings.json"));  // name kept as given
    // Names of plain files are not lowered, so this request misses the writable "Strings.json".
    // The check relies on a file system that tells upper and lower case apart.
    EXPECT_EQ(ResMgr::GetFilePath("strings.json"), tmp.Path("pkg/strings.json"));
    EXPECT_EQ(ResMgr::GetAssetBundleManifestPath(), tmp.Path("rw/AssetBundle/AssetBundle"));
}

TEST_F(ResMgrTest, ManifestBundleFromTheChosenDirectoryDrivesTheWalk) {
    AssetBundleManifest pkgManifest, rwManifest;
    pkgManifest.AddBundle("ui.ab", {"old.ab"});
    rwManifest.AddBundle("ui.ab", {"font.ab"});
    std::string error;
    ASSERT_TRUE(BundleWriter::ForManifest(pkgManifest).Write(BundleDir(Where::Package) + "/AssetBundle", error)) << error;
    ASSERT_TRUE(BundleWriter::ForManifest(rwManifest).Write(BundleDir(Where::Writable) + "/AssetBundle", error)) << error;
    // All three bundles are in the package, so old.ab stays closed only because the chosen
    // manifest does not name it, not because its file is absent.
    WriteBundles({"ui.ab", "old.ab", "font.ab"});

    auto manifestBundle = AssetBundle::LoadFromFile(ResMgr::GetAssetBundleManifestPath());
    ASSERT_NE(manifestBundle, nullptr);
    ResMgr::Inst().assetBundleManifest =
        manifestBundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName);
    // Passing false closes the bundle but keeps the manifest object loaded from it, which the
    // manager goes on using.
    manifestBundle->Unload(false);
    ASSERT_NE(ResMgr::Inst().assetBundleManifest, nullptr);

    ASSERT_NE(Peer::Load(ResMgr::Inst(), "ui.ab"), nullptr);
    // Only the manifest is in the writable directory. The bundles it names are still found in the
    // package, because the directory is chosen for each file separately.
    EXPECT_EQ(Peer::Loaded(ResMgr::Inst()).Names(), (Names{"ui.ab", "font.ab"}));
}

// An immediate open leaves both bundle maps untouched, so the caller owns the result and must
// unload it.
TEST_F(ResMgrTest, ImmediateOpenTakesTheRightCopyAndRecordsNothing) {
    struct Case {
        const char* name;
        bool inWritable, inPackage;
        const char* tag;  // nullptr: fails
    } cases[] = {
        {"ui.ab", true, true, "rw"},
        {"ui.ab", false, true, "pkg"},
        {"ui.ab", true, false, "rw"},
        {"Script.ab", false, true, "pkg"},
        {"none.ab", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Files::DeleteDirectory(BundleDir(Where::Writable));
        engine::Files::DeleteDirectory(BundleDir(Where::Package));
        // The request is lowered before the lookup, so the file on disk must have the lower-case
        // name for the "Script.ab" case to succeed.
        const std::string file = c.name == std::string("Script.ab") ? "script.ab" : c.name;
        if (c.inWritable) WriteBundle(Where::Writable, file);
        if (c.inPackage) WriteBundle(Where::Package, file);
        log.Clear();
        auto b = ResMgr::LoadAssetBundleImmediate(c.name);
        if (c.tag) {
            EXPECT_EQ(Tag(b), c.tag);
            EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
        } else {
            EXPECT_EQ(b, nullptr);
            const Names msgs = log.Messages();
            // With no copy anywhere, the path falls back to the package directory, and that is the
            // path named in the message.
            EXPECT_NE(std::find(msgs.begin(), msgs.end(), kBundleLoadFail + BundleDir(Where::Package) + "/none.ab"), msgs.end())
                << log.Dump();
        }
        EXPECT_EQ(ResMgr::Inst().GetAssetBundle(c.name), nullptr);
        EXPECT_TRUE(ResMgr::Inst().assetBundleCache.empty());
        // The manager has no record of this bundle and would not close it, which would trip the
        // check in TearDown.
        if (b) b->Unload(true);
    }
}

TEST_F(ResMgrTest, ImmediateOpenReadsAPackageGivenAsFileUrl) {
    WriteBundle(Where::Package, "ui.ab");
    ResMgr::DestroyInstance();
    engine::Paths::SetPackageDir("file://" + tmp.Path("pkg"));
    const std::string expected = "file://" + tmp.Path("pkg") + "/AssetBundle/ui.ab";
    EXPECT_EQ(ResMgr::GetAssetBundleFilePath("UI.ab"), expected);
    auto b = ResMgr::LoadAssetBundleImmediate("UI.ab");
    EXPECT_EQ(Tag(b), "pkg");
    if (b) b->Unload(false);
}

// Manifest order: ui, img_b, img_a, font. ui -> img_a, font; img_a -> img_b.
// All dependencies of ui in manifest order: img_b, img_a, font.
class ResMgrWalkTest : public ResMgrTest {
protected:
    void SetUp() override {
        ResMgrTest::SetUp();
        InstallManifest();
    }
    // Kept apart from SetUp because the table test destroys the manager for each case and then has
    // to install the same manifest again.
    static void InstallManifest() {
        SetManifest({{"ui.ab", {"img_a.ab", "font.ab"}}, {"img_b.ab", {}}, {"img_a.ab", {"img_b.ab"}}, {"font.ab", {}}});
    }
};

// One walk opens ui.ab first and then everything it depends on, directly or not, in the order of
// the manifest. img_b.ab is reached only through img_a.ab and yet comes before it. A failed bundle
// is logged and skipped without stopping the rest.
TEST_F(ResMgrWalkTest, OpensTheBundleBeforeItsDependenciesInManifestOrder) {
    struct Case {
        const char* label;
        Names files;        // present in the package
        Names preOpened;    // opened into the map first
        bool opened;        // ui.ab itself comes back
        Names mapAfter;
        Names failed;       // each failure logged exactly once
    } cases[] = {
        {"all present", {"ui.ab", "img_b.ab", "img_a.ab", "font.ab"}, {}, true,
         {"ui.ab", "img_b.ab", "img_a.ab", "font.ab"}, {}},
        {"bundle missing, deps still walked", {"img_b.ab", "img_a.ab", "font.ab"}, {}, false,
         {"img_b.ab", "img_a.ab", "font.ab"}, {"ui.ab"}},
        {"a dependency missing", {"ui.ab", "img_b.ab", "font.ab"}, {}, true, {"ui.ab", "img_b.ab", "font.ab"},
         {"img_a.ab"}},
        {"open dependencies are not reopened", {"ui.ab", "img_b.ab", "img_a.ab", "font.ab"}, {"font.ab", "img_b.ab"},
         true, {"font.ab", "img_b.ab", "ui.ab", "img_a.ab"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ResMgr::DestroyInstance();
        engine::Files::DeleteDirectory(BundleDir(Where::Package));
        // Has to follow DestroyInstance, since the old manager took its manifest with it.
        InstallManifest();
        for (const auto& f : c.files) WriteBundle(Where::Package, f);
        ResMgr& r = ResMgr::Inst();
        std::vector<ResMgr::BundlePtr> pre;
        // Opened one by one without dependencies, so the map starts with exactly these entries in
        // this order. With font.ab and img_b.ab already there, the walk adds ui.ab and img_a.ab
        // behind them.
        for (const auto& p : c.preOpened) pre.push_back(Peer::LoadNoDeps(r, p));
        log.Clear();

        auto ui = Peer::Load(r, "ui.ab");
        EXPECT_EQ(ui != nullptr, c.opened);
        EXPECT_EQ(Peer::Loaded(r).Names(), c.mapAfter);
        // The bundles opened beforehand must still be the same objects, so the walk neither closed
        // nor replaced them.
        for (std::size_t i = 0; i < pre.size(); ++i) EXPECT_EQ(Peer::Loaded(r).Find(c.preOpened[i]), pre[i]);
        EXPECT_EQ(log.CountContaining(kBundleLoadFail), static_cast<int>(c.failed.size())) << log.Dump();
        // Checks each path by itself as well as the total, so one file failing twice cannot stand
        // in for another that was not tried.
        for (const auto& f : c.failed) EXPECT_EQ(log.CountContaining(kBundleLoadFail + BundleDir(Where::Package) + "/" + f), 1);

        // A second walk returns the recorded bundle at once, but retries what failed.
        log.Clear();
        // If ui.ab is recorded, the walk ends there: in the case with img_a.ab missing, that
        // dependency is not tried again and no error appears. If ui.ab itself failed, it is the
        // one bundle tried again, because its three dependencies are already in the map, hence a
        // count of 1.
        auto again = Peer::Load(r, "ui.ab");
        if (c.opened) {
            EXPECT_EQ(again, ui);
            EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
        } else {
            EXPECT_EQ(again, nullptr);
            EXPECT_EQ(log.CountContaining(kBundleLoadFail), 1) << log.Dump();
        }
    }
}

// The file name is lowered but the map key and the manifest lookup use the name as requested.
// "UI.ab" therefore opens ui.ab with no dependencies, although their files are present, and is
// found again only under the same spelling.
TEST_F(ResMgrWalkTest, UpperCaseRequestOpensTheLowerCaseFileUnderItsOwnSpelling) {
    WriteBundles({"ui.ab", "img_b.ab", "img_a.ab", "font.ab"});
    ResMgr& r = ResMgr::Inst();
    auto b = Peer::Load(r, "UI.ab");
    EXPECT_EQ(Tag(b), "pkg");
    EXPECT_EQ(Peer::Loaded(r).Names(), Names{"UI.ab"});  // no manifest entry for that spelling
    EXPECT_EQ(r.GetAssetBundle("ui.ab"), nullptr);
    EXPECT_EQ(r.GetAssetBundle("UI.ab"), b);
}

// The manifest forms a ring, a to b to c and back to a. Each bundle must be tried exactly once, so
// failures are always 3 minus the number that open. With only b.ab on disk, a.ab and c.ab fail
// once each, giving 2. The cases without files matter most: nothing enters the map, so the map
// alone cannot tell the walk where it has been.
TEST_F(ResMgrTest, CyclesEndInBothWalks) {
    struct Case {
        const char* label;
        Names files;
        bool cache;  // on-demand walk instead of the catalogue walk
        Names opened;
        int failures;
    } cases[] = {
        {"none opens", {}, false, {}, 3},
        {"only the start opens", {"a.ab"}, false, {"a.ab"}, 2},
        {"only a middle one opens", {"b.ab"}, false, {"b.ab"}, 2},
        {"all open", {"a.ab", "b.ab", "c.ab"}, false, {"a.ab", "b.ab", "c.ab"}, 0},
        {"on demand, none opens", {}, true, {}, 3},
        {"on demand, one opens", {"c.ab"}, true, {"c.ab"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Files::DeleteDirectory(BundleDir(Where::Package));
        for (const auto& f : c.files) WriteBundle(Where::Package, f);
        ResMgr::DestroyInstance();
        // Installed after the restart just above, so each case begins with empty maps and the full
        // ring.
        SetManifest({{"a.ab", {"b.ab"}}, {"b.ab", {"c.ab"}}, {"c.ab", {"a.ab"}}});
        ResMgr& r = ResMgr::Inst();
        log.Clear();
        if (c.cache)
            r.LoadAssetCacheBundle("A");
        else
            Peer::Load(r, "a.ab");
        // The on-demand walk fills its own map, so the case decides which of the two to compare.
        // The request "A" stands for a.ab there, as the name is lowered and gets the ".ab" ending.
        EXPECT_EQ((c.cache ? r.assetBundleCache : Peer::Loaded(r)).Names(), c.opened);
        EXPECT_EQ(log.CountContaining(kBundleLoadFail), c.failures) << log.Dump();
    }
}

// Bundles opened on demand go into their own map, but a dependency already open in the catalogue
// is shared from there and not opened a second time.
TEST_F(ResMgrTest, OnDemandBundleOpensOnceAndSharesOpenCategories) {
    SetManifest({{"shared.ab", {}}, {"zuvuve.ab", {"shared.ab", "zuvuve_tex.ab"}}, {"zuvuve_tex.ab", {}}});
    WriteBundles({"shared.ab", "zuvuve_tex.ab"});
    const std::string zuvuveFile = WriteBundle(Where::Writable, "zuvuve.ab", {"Zuvuve"});
    ResMgr& r = ResMgr::Inst();
    auto shared = Peer::LoadNoDeps(r, "shared.ab");
    ASSERT_NE(shared, nullptr);

    auto z = r.LoadAssetCacheBundle("Zuvuve");
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->Contains("Zuvuve"));
    EXPECT_EQ(Tag(z), "rw");
    // shared.ab is a dependency too and is left out here because the catalogue already holds it;
    // the other two stand in manifest order.
    EXPECT_EQ(r.assetBundleCache.Names(), (Names{"zuvuve.ab", "zuvuve_tex.ab"}));
    EXPECT_EQ(Peer::Loaded(r).Names(), Names{"shared.ab"});
    EXPECT_EQ(Peer::Loaded(r).Find("shared.ab"), shared);

    // Gone from disk: a second request must not need the file.
    ASSERT_TRUE(engine::Files::Delete(zuvuveFile));
    log.Clear();
    // Both spellings lead to the key "zuvuve.ab", so both get the recorded bundle without touching
    // the deleted file.
    EXPECT_EQ(r.LoadAssetCacheBundle("Zuvuve"), z);
    EXPECT_EQ(r.LoadAssetCacheBundle("zuvuve"), z);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();

    // A category bundle of the asked name wins over the on-demand map.
    EXPECT_EQ(r.LoadAssetCacheBundle("Shared"), shared);
    EXPECT_EQ(r.LoadAssetCacheBundle("nothing"), nullptr);
    EXPECT_EQ(log.CountContaining(kBundleLoadFail + BundleDir(Where::Package) + "/nothing.ab"), 1);
    // A failed name is not recorded, so a later request would try the file again.
    EXPECT_FALSE(r.assetBundleCache.Contains("nothing.ab"));
}

// The mark is "sound_" in lower case, anywhere in the name: "ui_sound_fx.ab" matches, while
// "sounds.ab" lacks the underscore and "SOUND_bgm.ab" and "Sound_x.ab" differ in case.
TEST_F(ResMgrTest, SoundBundlesAreManifestNamesContainingTheMarkOpenedWithoutDependencies) {
    SetManifest({{"ui.ab", {}},
                 {"sound_base.ab", {"sdep.ab"}},
                 {"ui_sound_fx.ab", {}},
                 {"SOUND_bgm.ab", {}},
                 {"Sound_x.ab", {}},
                 {"sounds.ab", {}},
                 {"sound_missing.ab", {}},
                 {"sdep.ab", {}}});
    // Lower-case files exist for every name, so a wrong match would open something.
    WriteBundle(Where::Package, "sound_base.ab", {"beep", "click"});
    WriteBundle(Where::Package, "ui_sound_fx.ab", {"beep", "whoosh"});
    WriteBundles({"ui.ab", "sound_bgm.ab", "sound_x.ab", "sounds.ab", "sdep.ab"});
    ResMgr& r = ResMgr::Inst();
    Peer::InitSounds(r);
    // sdep.ab has a file and is a dependency of sound_base.ab, so its absence shows that
    // dependencies were not followed. sound_missing.ab matches the mark but has no file, so it is
    // logged and left out.
    EXPECT_EQ(Peer::Sounds(r).Names(), (Names{"sound_base.ab", "ui_sound_fx.ab"}));
    EXPECT_EQ(Peer::Loaded(r).Names(), (Names{"sound_base.ab", "ui_sound_fx.ab"}));
    EXPECT_EQ(log.CountContaining(kBundleLoadFail + BundleDir(Where::Package) + "/sound_missing.ab"), 1);

    struct Case {
        const char* asset;
        const char* bundle;  // nullptr: none
    } cases[] = {{"beep", "sound_base.ab"}, {"whoosh", "ui_sound_fx.ab"}, {"click", "sound_base.ab"}, {"none", nullptr}};
    // "beep" is in both bundles and must come from sound_base.ab, which is first in the manifest;
    // "whoosh" shows that the search goes on to the second bundle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        auto b = r.GetSoundAssetBundle(c.asset);
        EXPECT_EQ(b, c.bundle ? Peer::Loaded(r).Find(c.bundle) : nullptr);
    }
}

// A bundle counts as an image bundle when ui.ab depends on it and it is open. Where several hold
// the same asset name, manifest order decides, not the order in which ui.ab lists them.
TEST_F(ResMgrTest, ImageBundlesAreOpenUiDependenciesAndTheFirstInManifestOrderWins) {
    // ui lists img_a before img_b, but the manifest lists img_b first.
    SetManifest({{"ui.ab", {"img_a.ab", "img_b.ab", "img_gone.ab"}},
                 {"img_b.ab", {}},
                 {"img_a.ab", {}},
                 {"img_gone.ab", {}},
                 {"data.ab", {}}});
    // Each bundle gets an "icon" in its own colour, so the pixel read at the end identifies the
    // bundle, and a sprite named after the file that exists nowhere else. The ASSERT inside leaves
    // only this lambda and not the test.
    auto writeImages = [&](const std::string& file, engine::Color32 colour) {
        engine::Texture2D tex(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) tex.SetPixel32(x, y, colour);
        BundleWriter bw(file);
        bw.AddAsset("icon", "texture", tex.EncodeToPNG());
        bw.AddAsset("icon", "sprite", std::string_view(R"({"texture": "icon"})"));
        bw.AddAsset(file + "_only", "sprite", std::string_view(R"({"texture": "icon"})"));
        std::string error;
        ASSERT_TRUE(bw.Write(BundleDir(Where::Package) + "/" + file, error)) << error;
    };
    writeImages("img_a.ab", {255, 0, 0, 255});
    writeImages("img_b.ab", {0, 0, 255, 255});
    writeImages("data.ab", {0, 255, 0, 255});
    WriteBundles({"ui.ab"});
    ResMgr& r = ResMgr::Inst();
    Peer::Load(r, "ui.ab");
    // Open and full of sprites, but no dependency of ui.ab, so it must stay out of the image map.
    Peer::LoadNoDeps(r, "data.ab");
    Peer::InitImages(r);
    // img_gone.ab is a dependency without a file; it could not be opened and therefore has no
    // entry.
    EXPECT_EQ(Peer::Images(r).Names(), (Names{"img_b.ab", "img_a.ab"}));

    // "tag" exists in ui.ab, written there by WriteBundles, so the null expected for it shows that
    // ui.ab itself is not searched.
    struct Case {
        const char* asset;
        const char* bundle;
    } cases[] = {{"icon", "img_b.ab"}, {"img_a.ab_only", "img_a.ab"}, {"data.ab_only", nullptr}, {"tag", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        EXPECT_EQ(Peer::Image(r, c.asset), c.bundle ? Peer::Loaded(r).Find(c.bundle) : nullptr);
    }
    auto sprite = Peer::Image(r, "icon")->LoadAsset<engine::Sprite>("icon");
    ASSERT_NE(sprite, nullptr);
    // Blue is the colour written into img_b.ab; red would mean that the order in ui.ab's own list
    // had been followed.
    EXPECT_EQ(sprite->Texture()->GetPixel32(0, 0), engine::Color32(0, 0, 255, 255));
}

// Names that are absolute, climb out of the directory, or hold a backslash, a drive prefix or a
// zero byte are turned down before any file is tried. A walk treats them as a bundle that failed
// and carries on with the others.
TEST_F(ResMgrTest, UnsafeBundleNamesAreRefusedAndTreatedAsFailures) {
    // The name with the zero byte needs its length of 8 spelled out, or the string would end after
    // "ev".
    const Names bad = {"../evil.ab", "/tmp/evil.ab", "sub\\evil.ab", "a/../../evil.ab", std::string("ev\0il.ab", 8),
                       "c:evil.ab", ""};
    // "../evil.ab" seen from the writable bundle directory leads to this file, so joining the name
    // to the path unchecked would find it and log an open failure instead of a refusal.
    tmp.Write("rw/evil.ab", "not even a bundle");
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        ResMgr::DestroyInstance();
        engine::Files::DeleteDirectory(BundleDir(Where::Package));
        WriteBundles({"ui.ab", "font.ab"});
        // The bad name is a dependency of ui.ab and also has an entry with a dependency of its
        // own, so the walk meets it in both roles; font.ab must still open.
        SetManifest({{"ui.ab", {name, "font.ab"}}, {name, {"font.ab"}}, {"font.ab", {}}});
        ResMgr& r = ResMgr::Inst();
        log.Clear();
        EXPECT_NE(Peer::Load(r, "ui.ab"), nullptr);
        EXPECT_EQ(Peer::Loaded(r).Names(), (Names{"ui.ab", "font.ab"}));
        EXPECT_EQ(ResMgr::LoadAssetBundleImmediate(name), nullptr);
        // Refused, never tried as a path: no open failure of any file.
        EXPECT_EQ(log.CountContaining("refused"), 2) << log.Dump();
        EXPECT_EQ(log.ErrorCount(), 2) << log.Dump();
        EXPECT_EQ(log.CountContaining(kBundleLoadFail), 0) << log.Dump();
    }
    // The on-demand name is built from outside input too.
    log.Clear();
    // The ending is added to the request, giving "../evil.ab", and the check has to apply to that
    // finished name.
    EXPECT_EQ(ResMgr::Inst().LoadAssetCacheBundle("../evil"), nullptr);
    EXPECT_EQ(log.CountContaining("refused"), 1) << log.Dump();
}

// Destroying the manager closes the bundles of both maps in the way of Unload(false): the bundles
// count as unloaded, but assets taken from them stay usable for whoever still holds them.
TEST_F(ResMgrTest, DestroyInstanceClosesOwnedBundlesButKeepsLoadedAssets) {
    SetManifest({{"ui.ab", {}}, {"zuvuve.ab", {}}});
    WriteBundle(Where::Package, "ui.ab", {"hello"});
    WriteBundle(Where::Package, "zuvuve.ab", {"Zuvuve"});
    ResMgr& r = ResMgr::Inst();
    auto ui = Peer::Load(r, "ui.ab");
    auto z = r.LoadAssetCacheBundle("Zuvuve");
    ASSERT_TRUE(ui && z);
    auto text = ui->LoadAsset<engine::TextAsset>("hello");
    ASSERT_NE(text, nullptr);
    // The reference r is dead from here on; the last step therefore asks Inst() for the new
    // manager. ui, z and text are handles of the test's own and can still be queried.
    ResMgr::DestroyInstance();
    EXPECT_TRUE(ui->IsUnloaded());
    EXPECT_TRUE(z->IsUnloaded());
    EXPECT_TRUE(text->IsAlive());
    // The text equals the file name because WriteBundle stores that as the content of extra
    // assets.
    EXPECT_EQ(text->Text(), "ui.ab");
    // A fresh manager opens the same files again.
    EXPECT_NE(Peer::Load(ResMgr::Inst(), "ui.ab"), nullptr);
}

}  // namespace
}  // namespace host
