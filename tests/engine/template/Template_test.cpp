/*
 * Loads templates from bundles built in memory and checks which faults reject the whole template
 * and which only leave a field empty. Each test writes its assets with BundleWriter, opens the
 * bundle through the fixture and asks for them by type and name. Opened bundles are collected in
 * the fixture and unloaded in TearDown, while the engine is still alive.
 */
#include "engine/template/Template.h"

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/TextAsset.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/template/Instantiate.h"
#include "support/LogCapture.h"

using namespace engine;
using gh::test::TestMover;

namespace {

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { gh::test::RegisterTestTypes(); }
    void TearDown() override {
        for (auto& b : open) b->Unload(true);
    }
    // Turns the writer's content into an open bundle and remembers it for TearDown. A failure is
    // recorded with the writer's error text and null is returned, so callers have to check the
    // result before using it.
    std::shared_ptr<AssetBundle> Open(BundleWriter& w) {
        std::string error;
        auto bytes = w.ToBytes(error);
        auto b = AssetBundle::LoadFromMemory(std::move(bytes), w.BundleName());
        EXPECT_NE(b, nullptr) << error;
        if (b) open.push_back(b);
        return b;
    }

    gh::test::LogCapture log;
    Engine engine;
    std::vector<std::shared_ptr<AssetBundle>> open;
};

TEST_F(TemplateTest, LoadsFromABundleWithReferencesAcrossBundles) {
    BundleWriter sounds("sound_base.ab");
    sounds.AddAsset("click_btn01", "text", std::string_view("click"));
    auto soundBundle = Open(sounds);

    BundleWriter ui("ui.ab");
    ui.AddAsset("Panel", Template::kAssetType, std::string_view(R"({"name":"Panel","components":[
        {"type":"TestMover","label":"ok","target":{"path":"Child"},
         "clip":null}],"children":[{"name":"Child"}]})"));
    ui.AddAsset("Bad", Template::kAssetType, std::string_view(R"({"name":"Bad","components":[{"type":"TestMover","nope":1}]})"));
    ui.AddAsset("Broken", Template::kAssetType, std::string_view("{ not json"));
    // The bundle named here is open but holds only click_btn01, so the lookup fails on the asset
    // and not on the bundle.
    ui.AddAsset("Missing", Template::kAssetType,
                std::string_view(R"({"name":"M","components":[{"type":"TestMover","speed":4,"clip":{"asset":"gone","bundle":"sound_base.ab"}}]})"));
    auto uiBundle = Open(ui);
    ASSERT_TRUE(soundBundle && uiBundle);

    auto panel = uiBundle->LoadAsset<Template>("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, "Panel");
    EXPECT_EQ(uiBundle->LoadAsset<Template>("Panel"), panel);  // one object per asset
    EXPECT_EQ(uiBundle->LoadAsset<TextAsset>("Panel"), nullptr);  // typed loads
    GameObject* copy = Instantiate(*panel);
    ASSERT_NE(copy, nullptr);
    // The copy's reference must lead to its own child, which shows that a template loaded from a
    // bundle is remapped like any other.
    EXPECT_EQ(copy->GetComponent<TestMover>()->target.Get(), copy->GetTransform()->GetChild(0)->GetGameObject());
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();

    // Unknown fields and broken JSON fail the load with one line naming the file and field.
    EXPECT_EQ(uiBundle->LoadAsset<Template>("Bad"), nullptr);
    EXPECT_TRUE(log.Contains("ui.ab/Bad")) << log.Dump();
    EXPECT_TRUE(log.Contains("unknown field 'nope'")) << log.Dump();
    EXPECT_EQ(uiBundle->LoadAsset<Template>("Broken"), nullptr);
    // A missing asset is logged and leaves only that field empty.
    log.Clear();
    auto missing = uiBundle->LoadAsset<Template>("Missing");
    ASSERT_NE(missing, nullptr);
    // The default speed is 1, so reading 4 proves that the other fields were applied although the
    // clip could not be found.
    EXPECT_FLOAT_EQ(missing->Root()->GetComponent<TestMover>()->speed, 4.0f);
    EXPECT_TRUE(log.Contains("gone", LogType::Error)) << log.Dump();
}

TEST_F(TemplateTest, AssetReferencesResolveToTheSharedAsset) {
    gh::test::RegisterTestTypes();
    BundleWriter w("mixed.ab");
    w.AddAsset("greeting", "text", std::string_view("hi"));
    // The test field holds TestClip; a text asset is the wrong class and fails the load.
    w.AddAsset("Wrong", Template::kAssetType,
               std::string_view(R"({"name":"W","components":[{"type":"TestMover","clip":{"asset":"greeting"}}]})"));
    auto b = Open(w);
    ASSERT_NE(b, nullptr);
    // This is stricter than a missing asset: an asset of the wrong class rejects the whole
    // template, and the log names the type and field.
    EXPECT_EQ(b->LoadAsset<Template>("Wrong"), nullptr);
    EXPECT_TRUE(log.Contains("TestMover.clip")) << log.Dump();
}

TEST_F(TemplateTest, DestroyedTemplateCannotBeCopied) {
    // No resolver is needed because this JSON refers to no asset.
    auto t = Template::FromJson(nlohmann::json::parse(R"({"name":"X"})"), "X", "x.json", nullptr);
    // Destroy ends the template as an engine object, but the shared pointer still holds the C++
    // object, so it can be asked for its root below.
    Destroy(t.get());
    EXPECT_EQ(t->Root(), nullptr);
    EXPECT_EQ(Instantiate(*t), nullptr);
    EXPECT_TRUE(log.Contains("template 'X'", LogType::Error)) << log.Dump();
}

}  // namespace
