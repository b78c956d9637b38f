// ResMgr typed access: pooled creation, data, sprites, sounds and scenes.
#include <set>

#include "ResFixture.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AudioClip.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/template/SceneLoader.h"
#include "engine/world/audio/AudioSource.h"

namespace host {
namespace {

using engine::GameObject;
using test::json;
using test::Obj;
using Peer = ResMgrTestPeer;

// The encoded bytes are copied by iterator range, so the string keeps its full length even where
// the image data holds zero bytes.
std::string Png() {
    engine::Texture2D tex(2, 2);
    auto bytes = tex.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// Writes one package with a bundle for each kind of asset and starts the manager on it before the
// test body runs. The tests compare what they get with the payloads written in SetUp, so a change
// there shifts expectations further down.
class ResMgrAssetsTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        engine::SceneLoader::Install();
        test::Package p;
        p.Bundle("ui.ab", {"img.ab"}).Template("ui.ab", "Panel", Obj("Panel", {}, {Obj("Title")}));
        // Texture and sprite share the name "icon" and differ only in type; the sprite finds its
        // picture through the texture name in its JSON.
        p.Bundle("img.ab").Asset("img.ab", "icon", "texture", Png()).Asset("img.ab", "icon", "sprite", R"({"texture":"icon"})");
        p.Bundle("data.ab").Text("data.ab", "items", "sword,shield");
        // The explicit length of 3 matters: the payload has a zero byte in the middle, and a view
        // made from the bare literal would end after the first byte.
        p.Bundle("map.ab").Text("map.ab", "lobby_nav", std::string_view("\x01\x00\x02", 3));
        p.Bundle("shader.ab").Asset("shader.ab", "noise", "texture", Png());
        p.Bundle("sound_base.ab")
            .Clip("sound_base.ab", "bgm", 4)
            .Clip("sound_base.ab", "hit2s", 2)
            .Template("sound_base.ab", "2DAudioSourceObject",
                      Obj("2DAudioSourceObject", {{{"type", "AudioSource"}, {"playOnAwake", false}}}));
        Start(p);
        // Taken after Start, because the pools are created during start-up.
        sounds = Peer::SoundPool(Res());
    }
    void TearDown() override {
        engine::SceneLoader::Uninstall();
        ResTest::TearDown();
    }
    PoolGameObject* sounds = nullptr;
};

TEST_F(ResMgrAssetsTest, InstantiateUIIsAPlainCopyOutsideEveryPool) {
    GameObject* panel = Res().InstantiateUI("Panel");
    ASSERT_NE(panel, nullptr);
    // The single child is "Title" from the template, so the copy includes the hierarchy below the
    // root.
    EXPECT_EQ(panel->GetTransform()->GetChildCount(), 1);
    EXPECT_FALSE(Peer::EffPool(Res())->ContainsKey("Panel"));
    EXPECT_EQ(Res().InstantiateUI("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("InstantiateUI: no template 'Nope'")) << log.Dump();
}

// Takes 33 objects in all: a, b and 31 more. The 31 are then given back to a pool that keeps at
// most 30 idle ones, so the last return goes over the limit and the idle list must stay at 30. a
// and b are never returned and do not count.
TEST_F(ResMgrAssetsTest, SoundObjectsArePooledWithCapacity30AndSurviveSceneLoads) {
    GameObject* a = Res().InstantiateSound("2DAudioSourceObject");
    GameObject* b = Res().InstantiateSound("2DAudioSourceObject");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->IsDontDestroyOnLoad());
    auto& entry = sounds->GetPoolPrefabs("2DAudioSourceObject");
    EXPECT_EQ(entry.containerCount, 30);
    std::vector<GameObject*> more;
    for (int i = 0; i < 31; ++i) more.push_back(Res().InstantiateSound("2DAudioSourceObject"));
    for (GameObject* o : more) sounds->Despawn(o);
    EXPECT_EQ(entry.despawnList.size(), 30u);
    EXPECT_EQ(Res().InstantiateSound("Missing"), nullptr);
    // A failed request must not leave an empty pool entry behind under the unknown name.
    EXPECT_FALSE(sounds->ContainsKey("Missing"));
}

// The delay of 1 s and the clip of 2 s put the return at 3 s. The steps look at 1.1 s (delay over,
// playing), 2.9 s (still out) and 3.1 s (back in the pool and inactive), so counting only the clip
// or only the delay would fail.
TEST_F(ResMgrAssetsTest, PlaySoundAutoStopReturnsTheObjectAfterClipLengthPlusDelay) {
    Res().PlaySoundAutoStop("hit2s", 1);
    auto& entry = sounds->GetPoolPrefabs("2DAudioSourceObject");
    ASSERT_EQ(entry.spawnList.size(), 1u);
    GameObject* o = entry.spawnList[0].Get();
    auto* source = o->GetComponent<engine::AudioSource>();
    // This test sets no volume itself, while the music test below overwrites the static volumes;
    // 0.5 therefore needs them to be back at their starting value here.
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.5f);
    EXPECT_TRUE(source->IsWaiting());
    RunFor(1.1);
    EXPECT_TRUE(source->IsPlaying());
    RunFor(1.8);  // 2.9 s
    EXPECT_EQ(entry.spawnList.size(), 1u);
    RunFor(0.2);
    EXPECT_TRUE(entry.spawnList.empty());
    ASSERT_EQ(entry.despawnList.size(), 1u);
    EXPECT_FALSE(o->IsActiveSelf());
    // Unknown clips create nothing.
    Res().PlaySoundAutoStop("silence", 0);
    EXPECT_EQ(Res().PlaySound("silence", 0), nullptr);
    // Still one idle object: a request for an unknown clip has to give up before it takes an
    // object from the pool, or the count would drop to 0.
    EXPECT_EQ(entry.despawnList.size(), 1u);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

// The two volumes differ on purpose: music must come out at 0.3 and the effect at 0.8, so using
// the wrong static for either one shows up.
TEST_F(ResMgrAssetsTest, MusicStartsAtOnceAtTheMusicVolumeSoundsAfterTheirDelay) {
    ResMgr::MusicVolume = 0.3f;
    ResMgr::SoundVolume = 0.8f;
    engine::AudioSource* music = Res().PlayMusic("bgm");
    engine::AudioSource* sound = Res().PlaySound("hit2s", 0.5f);
    ASSERT_TRUE(music && sound);
    EXPECT_NE(music, sound);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.8f);
    EXPECT_TRUE(sound->IsWaiting());
    // 0.6 s is just past the 0.5 s delay and well inside the 2 s clip, so the source has to be
    // playing.
    RunFor(0.6);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(Res().LoadSound("bgm"), music->clip);  // served from the clip cache
}

TEST_F(ResMgrAssetsTest, ClipCacheNeverReplacesAnEntry) {
    auto original = Res().LoadSound("bgm");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(Res().GetSound("hit2s"), nullptr);  // GetSound never loads
    // The name is already cached, so the new clip must be dropped; sources that hold the first
    // clip keep matching what GetSound returns.
    Res().AddSound("bgm", engine::AudioClip::Create("other", 10, 1, 8000));
    Res().AddSound("none", nullptr);
    EXPECT_EQ(Res().GetSound("bgm"), original);
    EXPECT_EQ(Res().GetSound("none"), nullptr);
}

TEST_F(ResMgrAssetsTest, DataNavMeshSpritesAndTexturesFromTheirBundles) {
    EXPECT_EQ(Res().LoadData("items"), "sword,shield");
    EXPECT_EQ(Res().LoadText("items"), Res().LoadData("items"));
    EXPECT_EQ(Res().LoadData("nothing"), std::nullopt);
    // Compared as bytes, so the zero in the middle has to come through and the length has to be 3.
    EXPECT_EQ(Res().LoadNavMesh("lobby_nav"), (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_EQ(Res().LoadNavMesh("items"), std::nullopt);  // only map.ab is asked
    auto sprite = Res().LoadSprite("icon");
    ASSERT_NE(sprite, nullptr);
    // The second request must give the same sprite object, not another one built from the same
    // asset.
    EXPECT_EQ(Res().LoadSprite("icon"), sprite);
    EXPECT_EQ(Res().LoadSprite("missing"), nullptr);
    EXPECT_EQ(Peer::SpriteCount(Res()), 1u);  // misses are not cached
    EXPECT_NE(Res().LoadShaderTexture("noise"), nullptr);
    // "icon" does exist as a texture, but in img.ab; a shader texture lookup must not find it
    // there.
    EXPECT_EQ(Res().LoadShaderTexture("icon"), nullptr);
    // Both names loaded before the reset, so an empty answer afterwards shows that neither is
    // served from a bundle or cache left over.
    Res().UnloadAll();
    EXPECT_EQ(Res().LoadData("items"), std::nullopt);
    EXPECT_EQ(Res().LoadShaderTexture("noise"), nullptr);
}

TEST_F(ResMgrAssetsTest, HasScriptAsksTheScriptManager) {
    // No provider has been set at this point, and the answer is then false rather than a failed
    // call.
    EXPECT_FALSE(Res().HasScript("Main"));
    ResMgr::hasScriptProvider = [](const std::string& n) { return n == "Main"; };
    EXPECT_TRUE(Res().HasScript("Main"));
    EXPECT_FALSE(Res().HasScript("Other"));
}

// The root object is named after the scene, "Battle" giving "BattleRoot", so a test can tell by
// GameObject::Find that the scene's content really arrived.
json SceneJson(const std::string& name) {
    return {{"name", name}, {"objects", json::array({Obj(name + "Root")})}};
}

TEST_F(ResMgrAssetsTest, LoadSceneOpensThePackagedSceneBundleForTheLoadOnly) {
    test::Package scenes;
    scenes.Bundle("battle.ab").Asset("battle.ab", "Battle", "scene", SceneJson("Battle").dump());
    scenes.WriteOnly(tmp.Path("pkg"), {"battle.ab"});  // the package root, not the bundle directory
    Res().LoadScene("Battle");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetName(), "Battle");
    EXPECT_NE(GameObject::Find("BattleRoot"), nullptr);
    EXPECT_EQ(engine::AssetBundle::FindLoaded("battle.ab"), nullptr);  // unloaded right after
    // A scene load destroys ordinary scene objects, so the pool is checked for being alive as well
    // as for being non-null.
    EXPECT_NE(Peer::EffPool(Res()), nullptr);                          // pools survive the load
    EXPECT_TRUE(Peer::EffPool(Res())->IsAlive());
}

// Unlike the blocking load above, the bundle here lies in the writable bundle directory and is
// handed to the caller through the out parameter. The operation moves on only while frames run,
// hence RunUntil.
TEST_F(ResMgrAssetsTest, LoadSceneAsyncHandsOutTheBundleOnlyWhenTheFileExists) {
    test::Package scenes;
    scenes.Bundle("arena.ab").Asset("arena.ab", "Arena", "scene", SceneJson("Arena").dump());
    scenes.WriteOnly(RwBundles(), {"arena.ab"});
    ResMgr::BundlePtr ab;
    auto op = Res().LoadSceneAsync("Arena", ab);
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(op, nullptr);
    engine->RunUntil([&] { return op->IsDone(); }, 1);
    EXPECT_TRUE(op->Succeeded());
    EXPECT_NE(GameObject::Find("ArenaRoot"), nullptr);
    // The caller closes this bundle itself once the load is done; passing false leaves the objects
    // already loaded from it alone.
    ab->Unload(false);

    ResMgr::BundlePtr none = ab;  // any earlier value is replaced
    auto missing = Res().LoadSceneAsync("Nowhere", none);
    EXPECT_EQ(none, nullptr);
    ASSERT_NE(missing, nullptr);  // the load is started all the same
    engine->RunUntil([&] { return missing->IsDone(); }, 1);
    EXPECT_FALSE(missing->Succeeded());
}

}  // namespace
}  // namespace host
