/*
 * Drives bundles through their whole life: a BundleWriter packs assets in memory or into a file,
 * AssetBundle opens the result, loads by name and type, and unloads. Failures come back as null
 * plus an error line, so the fixture's log capture is checked along with the results. The list of
 * open bundles, the reference resolver, the fetch hook and the type registry are static and
 * outlive a single test. Each test therefore has to close its bundles and take back what it
 * registers, or the next one meets a taken name or a foreign hook.
 */
#include "engine/asset/AssetBundle.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AssetTestData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "engine/asset/AnimationCurveAsset.h"
#include "engine/asset/AnimatorController.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/AssetBundleRequest.h"
#include "engine/asset/AssetLoadContext.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/AudioClip.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/Font.h"
#include "engine/asset/Material.h"
#include "engine/asset/SceneAsset.h"
#include "engine/asset/Shader.h"
#include "engine/asset/ShaderVariantCollection.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/TextAsset.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/ObjectRef.h"

using namespace engine;
using gh::test::Bytes;
using gh::test::LogCapture;
using gh::test::TempDir;
using nlohmann::json;

namespace {

// Packs the bundle in memory; an empty result means failure, with the reason in `error`. It uses
// EXPECT because gtest's fatal ASSERT macros work only in functions returning void.
Bytes Build(const BundleWriter& w) {
    std::string error;
    Bytes b = w.ToBytes(error);
    EXPECT_FALSE(b.empty()) << error;
    return b;
}

// Opens the packed bytes under the writer's bundle name, without touching the disk. The caller
// holds the returned pointer, and dropping it closes the bundle.
std::shared_ptr<AssetBundle> Open(const BundleWriter& w) {
    return AssetBundle::LoadFromMemory(Build(w), w.BundleName());
}

// Makes a PNG whose red and green follow the position, for example (30, 20) at x = 3, y = 2. The
// products fit a byte up to a coordinate of 25, more than the sizes used here.
Bytes Checker(int w, int h) {
    return gh::test::MakePng(w, h, [](int x, int y) {
        return Color32(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 7, 255);
    });
}

class AssetBundleTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The hooks set by tests capture locals of the test body by reference, and those are gone
        // by now, so both hooks are removed before another test can reach them.
        AssetLoadContext::SetResolver({});
        AssetBundle::SetFetchHook({});
        EXPECT_TRUE(AssetBundle::GetAllLoaded().empty()) << "a test left a bundle open";
    }
    LogCapture log;
};

// Every built-in type through BundleWriter -> AssetBundle and back.
TEST_F(AssetBundleTest, RoundTripsEveryBuiltInType) {
    // References between the entries go by asset name and are resolved when the referring asset is
    // loaded, so the payloads below are only names and numbers until then.
    BundleWriter w("all.ab");
    w.AddAsset("readme", "text", std::string_view("hello\nworld"));
    w.AddAsset("icon", "texture", Checker(4, 3), json{{"readable", false}});
    w.AddAsset("photo", "texture",
               gh::test::MakeJpeg(8, 8, [](int, int) { return Color32(200, 100, 50); }));
    // The sprite has the same name as the texture it refers to. Names need to be unique only per
    // type, and the reference has to find the texture rather than the sprite itself.
    w.AddAsset("icon", "sprite", json{{"texture", "icon"}, {"rect", {1, 1, 2, 2}}, {"pivot", {0, 1}}}.dump());
    // 22050 frames at 44100 a second last 0.5 seconds, the length expected below.
    w.AddAsset("beep", "audio", gh::test::MakeWav(22050, 2, 44100));
    // This asset has two names: the material refers to it by the asset name "DissolveByHeight",
    // while Shader::Find and the variant collection use the full shader name.
    w.AddAsset("DissolveByHeight", "shader",
               Shader::Create("Custom/Dissolve/Height", {"_Color", "_MainTex"}, 3000)->ToJson().dump());
    w.AddAsset("MyShaderVariants", "shadervariants", json{{"shaders", {"Custom/Dissolve/Height"}}}.dump());
    w.AddAsset("glow", "material",
               json{{"shader", "DissolveByHeight"},
                    {"colors", {{"_Color", {1, 0.5, 0.25, 1}}}},
                    {"floats", {{"_Cutoff", 0.75}}},
                    {"textures", {{"_MainTex", "icon"}}}}
                   .dump());
    w.AddAsset("txjzht", "font", json{{"fontSize", 20}, {"advance", 0.6}, {"lineHeight", 1.5}}.dump());
    w.AddAsset("Run", "clip",
               json{{"length", 0.8}, {"loop", true}, {"events", {{{"time", 0.4}, {"function", "OnStep"}}}}}.dump());
    // A clip can be given in two ways: a plain string refers to the clip asset of that name, an
    // object defines a clip inside the controller.
    w.AddAsset("hero", "controller",
               json{{"clips", {"Run", {{"name", "Die"}, {"length", 2.0}, {"loop", false}}}}}.dump());
    w.AddAsset("rolloff", "curve", AnimationCurve::Linear(0, 1, 25, 0).ToJson().dump());
    w.AddAsset("Lobby", "scene", json{{"name", "Lobby"}, {"objects", json::array()}}.dump());
    AssetBundleManifest manifest;
    manifest.AddBundle("ui.ab", {"font.ab"});
    w.AddAsset("AssetBundleManifest", "manifest", manifest.ToJson().dump());
    auto b = Open(w);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, "all.ab");

    EXPECT_EQ(b->LoadAsset<TextAsset>("readme")->Text(), "hello\nworld");

    auto icon = b->LoadAsset<Texture2D>("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 4);
    EXPECT_EQ(icon->Height(), 3);
    EXPECT_FALSE(icon->readable);
    auto photo = b->LoadAsset<Texture2D>("photo");
    ASSERT_TRUE(photo);
    // JPEG carries no alpha channel, so the decoded texture has three channels.
    EXPECT_EQ(photo->Format(), TextureFormat::RGB24);

    auto sprite = b->LoadAsset<Sprite>("icon");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Texture(), icon) << "a sprite shares its bundle's texture";
    EXPECT_EQ(sprite->GetRect(), Rect(1, 1, 2, 2));
    EXPECT_EQ(sprite->Pivot(), Vector2(0, 1));

    auto clip = b->LoadAsset<AudioClip>("beep");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Channels(), 2);

    auto shader = b->LoadAsset<Shader>("DissolveByHeight");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->name, "Custom/Dissolve/Height") << "a shader is named by its full shader name";
    EXPECT_TRUE(shader->HasProperty("_MainTex"));
    EXPECT_EQ(shader->renderQueue, 3000);
    EXPECT_EQ(Shader::Find("Custom/Dissolve/Height"), shader);

    auto variants = b->LoadAsset<ShaderVariantCollection>("MyShaderVariants");
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->shaderNames, std::vector<std::string>{"Custom/Dissolve/Height"});
    // Loading the collection does not warm it up; that is a separate step.
    EXPECT_FALSE(variants->IsWarmedUp());

    auto mat = b->LoadAsset<Material>("glow");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->GetShader(), shader);
    EXPECT_EQ(mat->GetColor("_Color"), Color(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(mat->GetFloat(Shader::PropertyToID("_Cutoff")), 0.75f);
    EXPECT_EQ(mat->GetTexture("_MainTex"), icon);
    // The material's JSON sets no queue, so it reports the 3000 of its shader.
    EXPECT_EQ(mat->RenderQueue(), 3000);

    auto font = b->LoadAsset<Font>("txjzht");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontSize, 20);
    // The advance is a factor of the font size, 20 * 0.6 = 12; the line height is a factor of the
    // size passed in, 10 * 1.5 = 15.
    EXPECT_FLOAT_EQ(font->CharacterAdvance(), 12.0f);
    EXPECT_FLOAT_EQ(font->LineHeight(10), 15.0f);

    auto controller = b->LoadAsset<AnimatorController>("hero");
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->animationClips.size(), 2u);
    // Pointer equality shows that the controller holds the bundle's own "Run" object and not a
    // second copy.
    EXPECT_EQ(controller->animationClips[0], b->LoadAsset<AnimationClip>("Run")) << "referenced clips are shared";
    EXPECT_TRUE(controller->animationClips[0]->loop);
    ASSERT_EQ(controller->animationClips[0]->Events().size(), 1u);
    EXPECT_EQ(controller->animationClips[0]->Events()[0].functionName, "OnStep");
    EXPECT_EQ(controller->FindClip("Die")->length, 2.0f);

    auto curve = b->LoadAsset<AnimationCurveAsset>("rolloff");
    ASSERT_TRUE(curve);
    EXPECT_FLOAT_EQ(curve->curve.Evaluate(12.5f), 0.5f);

    auto scene = b->LoadAsset<SceneAsset>("Lobby");
    ASSERT_TRUE(scene);
    EXPECT_EQ(json::parse(scene->Json())["name"], "Lobby");

    auto loadedManifest = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(loadedManifest);
    EXPECT_EQ(loadedManifest->GetDirectDependencies("ui.ab"), std::vector<std::string>{"font.ab"});

    // Checked before the unload, so it covers every load above.
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
    b->Unload(true);
}

TEST_F(AssetBundleTest, TypedLoadsGiveNullForOtherTypes) {
    BundleWriter w("types.ab");
    w.AddAsset("data", "text", std::string_view("x"));
    w.AddAsset("icon", "texture", Checker(2, 2));
    w.AddAsset("icon", "sprite", json{{"texture", "icon"}}.dump());
    auto b = Open(w);
    ASSERT_TRUE(b);

    struct Case {
        std::string name, type;
        bool found;
        std::string className;
    };
    // A type may be given by its loader name ("text") or its class name ("TextAsset"), and the
    // base class "Asset" also matches. When several entries fit, the first in the index wins, so
    // "icon" as "Asset" is the texture, which was added before the sprite.
    const std::vector<Case> cases = {
        {"data", "", true, "TextAsset"},        {"data", "text", true, "TextAsset"},
        {"data", "TextAsset", true, "TextAsset"}, {"data", "texture", false, ""},
        {"data", "Sprite", false, ""},          {"icon", "", true, "Texture2D"},  // first in the index
        {"icon", "sprite", true, "Sprite"},     {"icon", "Sprite", true, "Sprite"},
        {"icon", "Texture2D", true, "Texture2D"}, {"icon", "Asset", true, "Texture2D"},
        {"icon", "text", false, ""},            {"missing", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " as '" + c.type + "'");
        AssetPtr a = b->LoadAsset(c.name, c.type);
        // Fatal on a mismatch, so the class name is compared only for rows that should find
        // something.
        ASSERT_EQ(a != nullptr, c.found);
        if (a) {
            EXPECT_STREQ(a->TypeName(), c.className.c_str());
        }
    }
    // The templated load filters by C++ type: it gives null for an asset of another type, and
    // picks between the two entries called "icon".
    EXPECT_FALSE(b->LoadAsset<Sprite>("data"));
    EXPECT_FALSE(b->LoadAsset<TextAsset>("icon"));
    EXPECT_TRUE(b->LoadAsset<Sprite>("icon"));
    EXPECT_TRUE(b->LoadAsset<Texture2D>("icon"));
    EXPECT_EQ(log.ErrorCount(), 0) << "a missing or other-typed asset is not an error";
    b->Unload(false);
}

TEST_F(AssetBundleTest, ContainsAndNamesFollowTheIndex) {
    BundleWriter w("names.ab");
    w.AddAsset("b", "text", std::string_view("1"));
    w.AddAsset("icon", "texture", Checker(2, 2));
    w.AddAsset("a", "text", std::string_view("2"));
    w.AddAsset("icon", "sprite", json{{"texture", "icon"}}.dump());
    auto b = Open(w);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->Contains("a"));
    EXPECT_TRUE(b->Contains("icon"));
    EXPECT_FALSE(b->Contains("A")) << "names are exact";
    EXPECT_FALSE(b->Contains(""));
    // Names come in index order, not sorted, and "icon" is listed once at its first place although
    // it has two entries. The entry list below keeps all four.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"b", "icon", "a"}));
    ASSERT_EQ(b->GetEntries().size(), 4u);
    EXPECT_EQ(b->GetEntries()[3].type, "sprite");
    b->Unload(false);
}

TEST_F(AssetBundleTest, RepeatedLoadsShareOneObjectUntilItIsDestroyed) {
    BundleWriter w("same.ab");
    w.AddAsset("t", "text", std::string_view("x"));
    auto b = Open(w);
    auto first = b->LoadAsset("t");
    EXPECT_EQ(b->LoadAsset<TextAsset>("t"), first);
    EXPECT_EQ(b->LoadAsset("t", "text"), first);
    EXPECT_EQ(b->LoadAllAssets()[0], first);
    // The object is already loaded at this point, yet a fresh request gives null until a frame has
    // run.
    EXPECT_EQ(b->LoadAssetAsync("t")->GetAsset<TextAsset>(), nullptr) << "async results wait for a frame";

    // `first` still holds the old object's memory, so the new object cannot get the same address
    // and the comparison below is reliable.
    first->MarkDestroyed();
    auto second = b->LoadAsset("t");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "a destroyed asset is loaded afresh";
    EXPECT_TRUE(second->IsAlive());
    b->Unload(false);
}

TEST_F(AssetBundleTest, LoadAllAssetsFiltersByTypeAndSkipsBadEntries) {
    BundleWriter w("all.ab");
    w.AddAsset("one", "text", std::string_view("1"));
    // The entry is packed without complaint because the writer takes any payload; it fails only
    // when it is decoded.
    w.AddAsset("broken", "texture", std::string_view("not an image"));
    w.AddAsset("icon", "texture", Checker(2, 2));
    w.AddAsset("two", "text", std::string_view("2"));
    auto b = Open(w);
    ASSERT_TRUE(b);

    auto all = b->LoadAllAssets();
    // The broken entry is skipped rather than returned as null, so callers get three usable assets
    // in index order.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "one");
    EXPECT_EQ(all[1]->name, "icon");
    EXPECT_EQ(all[2]->name, "two");
    EXPECT_EQ(log.CountContaining("broken"), 1) << log.Dump();

    EXPECT_EQ(b->LoadAllAssets("text").size(), 2u);
    EXPECT_EQ(b->LoadAllAssets("TextAsset").size(), 2u);
    // This filter passes over the broken texture a second time; the count below shows that its
    // failure is remembered and not logged again.
    EXPECT_EQ(b->LoadAllAssets("Texture2D").size(), 1u);
    EXPECT_TRUE(b->LoadAllAssets("font").empty());
    EXPECT_EQ(log.CountContaining("broken"), 1) << "a failed entry is reported once";
    b->Unload(true);
}

TEST_F(AssetBundleTest, AThousandAssetsFromAFile) {
    TempDir dir("bundle1000");
    BundleWriter w("many.ab");
    for (int i = 0; i < 1000; ++i) {
        // The payload is seven times the index, so an entry that read its neighbour's bytes would
        // show: asset_499 must hold "payload 3493".
        ASSERT_TRUE(w.AddAsset("asset_" + std::to_string(i), "text", "payload " + std::to_string(i * 7)));
    }
    std::string error;
    ASSERT_TRUE(w.Write(dir.Path("many.ab"), error)) << error;

    auto b = AssetBundle::LoadFromFile(dir.Path("many.ab"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetAllAssetNames().size(), 1000u);
    // Samples both ends and the middle, where a wrong offset or an off-by-one in the index would
    // appear.
    for (int i : {0, 1, 499, 998, 999}) {
        auto t = b->LoadAsset<TextAsset>("asset_" + std::to_string(i));
        ASSERT_TRUE(t) << i;
        EXPECT_EQ(t->Text(), "payload " + std::to_string(i * 7));
    }
    auto all = b->LoadAllAssets();
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all[500]->name, "asset_500");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
    b->Unload(true);
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysLoadedAssets) {
    // Both modes run through the same steps; only the fate of the loaded assets differs.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "Unload(true)" : "Unload(false)");
        BundleWriter w("unload.ab");
        w.AddAsset("icon", "texture", Checker(2, 2));
        w.AddAsset("icon", "sprite", json{{"texture", "icon"}}.dump());
        auto b = Open(w);
        ASSERT_TRUE(b);
        auto sprite = b->LoadAsset<Sprite>("icon");
        ASSERT_TRUE(sprite);
        // An ObjectRef tests false once its object is destroyed, whereas the shared pointer
        // `sprite` keeps the memory. Holding both separates "destroyed" from "freed".
        ObjectRef<Sprite> spriteRef(sprite.get());
        // The test never loads this texture itself; it came in through the sprite's reference and
        // still has to share the bundle's fate.
        ObjectRef<Texture2D> textureRef(sprite->Texture().get());
        ObjectRef<AssetBundle> bundleRef(b.get());

        b->Unload(destroy);
        EXPECT_TRUE(b->IsUnloaded());
        EXPECT_FALSE(bundleRef) << "an unloaded bundle tests as missing";
        EXPECT_EQ(AssetBundle::FindLoaded("unload.ab"), nullptr);
        EXPECT_EQ(static_cast<bool>(spriteRef), !destroy);
        EXPECT_EQ(static_cast<bool>(textureRef), !destroy) << "assets loaded along the way follow the same rule";
        EXPECT_EQ(sprite->name, "icon") << "memory stays valid for holders either way";
        EXPECT_EQ(sprite->Texture()->Width(), 2);

        // Cleared so that the count below sees only the message of the load from the closed
        // bundle.
        log.Clear();
        EXPECT_EQ(b->LoadAsset("icon"), nullptr);
        EXPECT_EQ(log.CountContaining("unloaded"), 1);
        b->Unload(true);  // a second unload does nothing
    }
}

TEST_F(AssetBundleTest, OpenBundlesAreListedByNameOnce) {
    BundleWriter w("ui.ab");
    w.AddAsset("x", "text", std::string_view("1"));
    auto first = Open(w);
    ASSERT_TRUE(first);
    EXPECT_EQ(AssetBundle::FindLoaded("ui.ab"), first);
    EXPECT_EQ(AssetBundle::GetAllLoaded().size(), 1u);

    log.Clear();
    // The second open fails with null and one error, and the bundle already open stays as it is.
    EXPECT_EQ(Open(w), nullptr) << "two open bundles cannot share a name";
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("already open"));

    first.reset();  // dropped without Unload: it closes and leaves the list
    EXPECT_TRUE(AssetBundle::GetAllLoaded().empty());
    // The name is free again once the first bundle has closed.
    auto again = Open(w);
    ASSERT_TRUE(again);
    AssetBundle::UnloadAllAssetBundles(false);
    EXPECT_TRUE(again->IsUnloaded());
}

TEST_F(AssetBundleTest, ReferencesResolveAcrossOpenBundles) {
    BundleWriter images("image_common.ab");
    images.AddAsset("atlas", "texture", Checker(8, 8));
    BundleWriter ui("ui.ab");
    ui.AddDependency("image_common.ab");
    // A reference into another bundle is an object naming both asset and bundle, where a plain
    // string means the same bundle.
    ui.AddAsset("btn", "sprite",
                json{{"texture", {{"asset", "atlas"}, {"bundle", "image_common.ab"}}}, {"rect", {0, 0, 4, 4}}}.dump());
    // A second sprite with the same reference is needed because "btn" is kept once loaded and
    // would not be resolved again after the resolver is set.
    ui.AddAsset("btn2", "sprite",
                json{{"texture", {{"asset", "atlas"}, {"bundle", "image_common.ab"}}}}.dump());
    auto imageBundle = Open(images);
    auto uiBundle = Open(ui);
    ASSERT_TRUE(imageBundle && uiBundle);
    EXPECT_EQ(uiBundle->GetDependencies(), std::vector<std::string>{"image_common.ab"});

    auto sprite = uiBundle->LoadAsset<Sprite>("btn");
    ASSERT_TRUE(sprite);
    // Both bundles lead to one texture object, so an atlas shared by several bundles exists once.
    EXPECT_EQ(sprite->Texture(), imageBundle->LoadAsset<Texture2D>("atlas"));

    // A resolver installed by the resource layer decides which bundle a name means.
    std::vector<std::string> asked;
    // Once set, the resolver is asked instead of the list of open bundles: it gives null although
    // image_common.ab is open, and so the sprite fails. It captures `asked` by reference and is
    // removed in TearDown.
    AssetLoadContext::SetResolver([&](const std::string& bundle, const std::string& asset, const std::string&) {
        asked.push_back(bundle + "/" + asset);
        return AssetPtr();
    });
    log.Clear();
    EXPECT_EQ(uiBundle->LoadAsset<Sprite>("btn2"), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"image_common.ab/atlas"});
    // A failed reference gives one error in all, and the message names the asset that needed it.
    EXPECT_EQ(log.ErrorCount(), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("btn2"));
    uiBundle->Unload(true);
    imageBundle->Unload(true);
}

TEST_F(AssetBundleTest, MissingDependencyBundleFailsTheAssetNotTheBundle) {
    BundleWriter ui("ui.ab");
    ui.AddAsset("btn", "sprite", json{{"texture", {{"asset", "atlas"}, {"bundle", "closed.ab"}}}}.dump());
    ui.AddAsset("label", "text", std::string_view("ok"));
    auto b = Open(ui);
    // Opening succeeds with "closed.ab" absent, because references are looked up only when an
    // asset is loaded. One unusable sprite therefore does not cost the other assets of the bundle.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset("btn"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(b->LoadAsset("label"));
    b->Unload(false);
}

TEST_F(AssetBundleTest, BadPayloadsGiveNullAndOneLogLine) {
    struct Case {
        const char* type;
        std::string payload;
        const char* problem;
    };
    // Each row pairs a payload with a piece of text its error message must contain. The binary
    // ones pass their length explicitly because they contain zero bytes, at which a plain C string
    // would end.
    const std::vector<Case> cases = {
        {"texture", "GIF89a", "not a PNG or JPEG"},
        {"texture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "PNG"},
        {"texture", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), "JPEG"},
        {"audio", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), "audio"},
        {"audio", "", "empty"},
        {"shader", "{not json", "JSON"},
        {"material", "[1, 2]", "JSON object"},
        {"sprite", "{}", "texture"},
        {"sprite", R"({"texture": "nope"})", "nope"},
        {"font", R"({"advance": -1})", "positive"},
        {"clip", R"({"length": "long"})", "length"},
        {"controller", R"({"clips": [{"length": 1}]})", "name"},
        {"curve", R"({"keys": [{"time": 1}, {"time": 1}]})", "two curve keys"},
        {"manifest", R"({"bundles": [{"name": "a.ab"}, {"name": "a.ab"}]})", "twice"},
        {"scene", "<scene/>", "JSON"},
        {"no-such-type", "x", "no loader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.problem);
        BundleWriter w("bad.ab");
        w.AddAsset("victim", c.type, c.payload);
        auto b = Open(w);
        ASSERT_TRUE(b) << "bad payloads fail at load, not at open";
        // Drops anything logged while opening, so the count below belongs to the loads alone.
        log.Clear();
        EXPECT_EQ(b->LoadAsset("victim"), nullptr);
        // The second load also fails, but the error count stays at 1: a failed entry is remembered
        // and reported once.
        EXPECT_EQ(b->LoadAsset("victim", c.type), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1) << log.Dump();
        EXPECT_TRUE(log.Contains("victim")) << log.Dump();
        EXPECT_TRUE(log.Contains(c.problem)) << log.Dump();
        // Frees the name "bad.ab", which the next round opens again.
        b->Unload(true);
    }
}

TEST_F(AssetBundleTest, SelfReferenceIsCaught) {
    BundleWriter w("cycle.ab");
    // The only asset called "loop" is the sprite itself, so its texture reference leads back to
    // the load in progress. This has to end in an error instead of endless recursion.
    w.AddAsset("loop", "sprite", json{{"texture", "loop"}}.dump());
    auto b = Open(w);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset("loop"), nullptr);
    EXPECT_TRUE(log.Contains("refers to itself")) << log.Dump();
    b->Unload(true);
}

TEST_F(AssetBundleTest, RegisteredTypesLoadWithTheirContext) {
    // The way another layer (templates) plugs its type in: a loader that resolves a
    // sibling asset through the context.
    struct Widget : Asset {
        std::shared_ptr<TextAsset> label;
        const char* TypeName() const override { return "Widget"; }
    };
    // The loader gets three things: the payload, used here as the name of a sibling text asset,
    // the entry's metadata, and the context through which references are loaded. The title falls
    // back to the asset's own name when the metadata has none.
    AssetTypes::Register("widget", [](std::span<const std::uint8_t> payload, const json& meta,
                                      AssetLoadContext& ctx) -> AssetPtr {
        auto w = std::make_shared<Widget>();
        w->label = ctx.Require<TextAsset>(std::string(payload.begin(), payload.end()), "text");
        w->name = meta.value("title", ctx.AssetName());
        return w;
    });
    BundleWriter writer("widgets.ab");
    writer.AddAsset("caption", "text", std::string_view("Play"));
    writer.AddAsset("playButton", "widget", std::string_view("caption"), json{{"title", "Play button"}});
    auto b = Open(writer);
    ASSERT_TRUE(b);
    // A type unknown to the engine goes through the same typed load as the built-in ones.
    auto widget = b->LoadAsset<Widget>("playButton");
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->name, "Play button");
    EXPECT_EQ(widget->label->Text(), "Play");
    EXPECT_TRUE(AssetTypes::IsRegistered("widget"));

    // Registering null removes the loader. The registry is shared by the whole process, and Widget
    // is local to this test, so the entry must not stay behind.
    AssetTypes::Register("widget", nullptr);
    EXPECT_FALSE(AssetTypes::IsRegistered("widget"));
    EXPECT_TRUE(AssetTypes::IsRegistered("text"));
    b->Unload(true);
}

TEST_F(AssetBundleTest, OpensFromPathsAndUrls) {
    TempDir dir("bundle url");
    BundleWriter w("path.ab");
    w.AddAsset("x", "text", std::string_view("1"));
    std::string error;
    ASSERT_TRUE(w.Write(dir.Path("path.ab"), error)) << error;

    // Turns the path into a file URL by hand: a space becomes %20 and every other character is
    // kept.
    std::string url = "file://";
    for (char c : dir.Path("path.ab")) url += c == ' ' ? std::string("%20") : std::string(1, c);
    // A file URL reads as Paths::FileUrlToPath decodes it: a query or fragment is not part of it.
    for (const std::string& source : {dir.Path("path.ab"), url, url + "?v=2", url + "#top"}) {
        SCOPED_TRACE(source);
        auto b = AssetBundle::LoadFromFile(source);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->Contains("x"));
        b->Unload(false);
    }

    struct Failure {
        std::string source;
        const char* problem;
    };
    const std::vector<Failure> failures = {
        {dir.Path("missing.ab"), "no such file"},
        {dir.path(), "no such file"},  // a directory
        {"file://" + dir.Path("bad%zz"), "malformed"},
        {"file://relative/path.ab", "malformed"},
        {"http://127.0.0.1:1/ui.ab", "no fetcher"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.source);
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromFile(f.source), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1) << log.Dump();
        EXPECT_TRUE(log.Contains(f.source));
        EXPECT_TRUE(log.Contains(f.problem)) << log.Dump();
    }
}

TEST_F(AssetBundleTest, WebUrlsGoThroughTheFetchHook) {
    BundleWriter w("web.ab");
    w.AddAsset("x", "text", std::string_view("from the web"));
    const Bytes served = Build(w);
    std::vector<std::string> fetched;
    // The hook either fills `bytes` and returns true, or sets `error` and returns false; the error
    // text then appears in the logged message. The call is synchronous, so LoadFromFile returns
    // with the bundle already open.
    AssetBundle::SetFetchHook([&](const std::string& url, std::vector<std::uint8_t>& bytes, std::string& error) {
        fetched.push_back(url);
        if (url.find("missing") != std::string::npos) {
            error = "HTTP 404";
            return false;
        }
        bytes = served;
        return true;
    });
    auto b = AssetBundle::LoadFromFile("https://127.0.0.1/pkg/AssetBundle/web.ab");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset<TextAsset>("x")->Text(), "from the web");
    b->Unload(true);

    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromFile("http://127.0.0.1/missing.ab"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("HTTP 404"));
    // Two loads make two fetches: the failed one is not tried again.
    EXPECT_EQ(fetched.size(), 2u);
}

}  // namespace
