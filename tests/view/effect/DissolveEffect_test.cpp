/*
 * Checks how a dissolve swaps shaders, moves a height value frame by frame and puts the shaders
 * back. SetUp loads the dissolve shader and the noise texture through a resource bundle, MakeHero
 * builds a character, and the tests start fades and read "_Height" from the body's property block.
 * The height starts at 2, falls to -1 on a fade-out and has to pass 2 for a fade-in to finish. A
 * frame changes it by speed / 32.
 */
#include "view/effect/DissolveEffect.h"

#include "../ViewTestUtil.h"
#include "engine/asset/Material.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Transform.h"
#include "engine/world/render/MeshRenderer.h"
#include "engine/world/render/SkinnedMeshRenderer.h"

namespace host {
namespace {

using engine::GameObject;
using engine::SkinnedMeshRenderer;

class DissolveEffectTest : public viewtest::ViewTest {
protected:
    // The shared shaders and the noise texture come from the resources' shader bundle.
    void SetUp() override {
        StartResources({{"shader.ab",
                         {{"Transparent", "shader", R"({"name": "Custom/Transparent", "properties": ["_Color"]})"},
                          {"DissolveByHeight", "shader",
                           R"({"name": "Custom/Dissolve/Height/Opaque", "properties": ["_Height", "_DissTexture", "_DissolveColor"]})"},
                          {"noise", "texture", Png(4, 4)}}}});
        // A fatal failure here makes googletest skip the test body, which would otherwise compare
        // material shaders with null.
        ASSERT_TRUE(ResMgr::DissolveShader);
        toon = engine::Shader::Create("Test/Toon", {"_Color"});
    }
    // A character: a skinned body of two materials, an inactive skinned cloak and a mesh weapon.
    DissolveEffect* MakeHero() {
        GameObject* go = GameObject::Create("hero");
        body = go->AddComponent<SkinnedMeshRenderer>();
        body->SetSharedMaterials({engine::Material::Create(toon), engine::Material::Create(toon)});
        // Both shadow settings are the opposite of what a dissolve sets, so a test can see them
        // change.
        body->receiveShadows = true;
        body->shadowCastingMode = engine::ShadowCastingMode::Off;
        GameObject* cloakObject = GameObject::CreateChild("Cloak", go->GetTransform());
        cloakObject->SetActive(false);
        cloak = cloakObject->AddComponent<SkinnedMeshRenderer>();
        cloak->SetSharedMaterials({engine::Material::Create(toon)});
        weapon = GameObject::CreateChild("Weapon", go->GetTransform())->AddComponent<engine::MeshRenderer>();
        weapon->SetSharedMaterials({engine::Material::Create(toon)});
        // The cloak must already be inactive here, because the component picks its renderers when
        // it is created.
        return go->AddComponent<DissolveEffect>();
    }
    static float Height(const engine::Renderer* r) {
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        EXPECT_TRUE(block.HasFloat("_Height"));
        return block.GetFloat("_Height");
    }

    std::shared_ptr<engine::Shader> toon;
    SkinnedMeshRenderer* body = nullptr;
    SkinnedMeshRenderer* cloak = nullptr;
    engine::MeshRenderer* weapon = nullptr;
};

TEST_F(DissolveEffectTest, StartingADissolveSwapsTheActiveSkinnedMaterialsAndWritesItsInputs) {
    DissolveEffect* hero = MakeHero();
    // No frame is run in this test: the swap, the shadow settings and the shader inputs all have
    // to be in place when the call returns.
    hero->Fadeout(1);
    for (const auto& m : body->GetMaterials()) EXPECT_EQ(m->GetShader(), ResMgr::DissolveShader);
    EXPECT_FALSE(body->receiveShadows);
    EXPECT_EQ(body->shadowCastingMode, engine::ShadowCastingMode::On);
    engine::MaterialPropertyBlock block;
    body->GetPropertyBlock(block);
    ASSERT_TRUE(block.GetTexture("_DissTexture"));
    EXPECT_EQ(block.GetTexture("_DissTexture")->name, "noise");
    EXPECT_EQ(block.GetFloat("_Height"), 2);
    EXPECT_EQ(block.GetColor("_DissolveColor"), engine::Color(2, 1.85f, 0, 1));
    // Only the skinned renderers that were active on creation take part.
    EXPECT_EQ(cloak->GetMaterial()->GetShader(), toon);
    EXPECT_EQ(weapon->GetMaterial()->GetShader(), toon);
    EXPECT_FALSE(weapon->HasPropertyBlock());
    // Both records come from the body's two materials; the cloak and the weapon add none.
    EXPECT_EQ(hero->BackupShaders().size(), 2u);
}

TEST_F(DissolveEffectTest, ADissolveOutStopsAtMinusOneAndKeepsWritingIt) {
    DissolveEffect* hero = MakeHero();
    hero->Fadeout(2);
    // 2 - 16 * 2/32 = 1; the 32 frames further down take off another 2 and land exactly on -1.
    Frames(16);
    EXPECT_EQ(Height(body), 1);
    Frames(32);
    EXPECT_EQ(Height(body), -1);
    EXPECT_EQ(hero->FadeModeValue(), DissolveEffect::kOut);
    engine::MaterialPropertyBlock block;
    body->GetPropertyBlock(block);
    // Overwrites the height by hand. The next frame has to put -1 back, which shows that the
    // fade-out mode stays active at the floor and goes no lower.
    block.SetFloat("_Height", 5);
    body->SetPropertyBlock(block);
    Frames(1);
    EXPECT_EQ(Height(body), -1);
}

TEST_F(DissolveEffectTest, ADissolveInFromTheFloorTakesJustOverThreeSecondsAndRestoresTheShaders) {
    DissolveEffect* hero = MakeHero();
    // The height now starts at -1, while 2 remains the initial height that is read back at the
    // end.
    hero->Init(2, -1);
    hero->Fadein(1);
    Frames(96);  // three seconds: the height reaches 2 but not beyond
    EXPECT_EQ(Height(body), 2);
    EXPECT_EQ(hero->FadeModeValue(), DissolveEffect::kIn);
    for (const auto& m : body->GetMaterials()) EXPECT_EQ(m->GetShader(), ResMgr::DissolveShader);
    // Frame 97 would bring 2 + 1/32. Only a height beyond 2 ends the fade, and the stored height
    // is then exactly 2 again.
    Frames(1);
    EXPECT_EQ(hero->FadeModeValue(), DissolveEffect::kIdle);
    EXPECT_EQ(hero->DissolveHeight(), 2);
    for (const auto& m : body->GetMaterials()) EXPECT_EQ(m->GetShader(), toon);
    EXPECT_EQ(hero->InitDissolveHeight(), 2);
}

TEST_F(DissolveEffectTest, FadingInDuringADissolveOutTurnsAroundWithoutSwappingAgain) {
    DissolveEffect* hero = MakeHero();
    hero->Fadeout(1);
    Frames(32);
    EXPECT_EQ(Height(body), 1);
    // A marker shader: if Fadein swapped the shaders a second time, the marker would be replaced
    // by the dissolve shader.
    auto other = engine::Shader::Create("Test/Other");
    body->GetMaterials()[0]->SetShader(other);
    hero->Fadein(4);
    EXPECT_EQ(body->GetMaterials()[0]->GetShader(), other);
    // 1 + 4 * 4/32 = 1.5, so the fade-in continues from the height the fade-out had reached.
    Frames(4);
    EXPECT_EQ(Height(body), 1.5f);
    Frames(5);  // 2 exactly after four more, past it after five
    EXPECT_EQ(hero->FadeModeValue(), DissolveEffect::kIdle);
    // The shader comes back from the record made at the first swap, so the marker is gone as well.
    EXPECT_EQ(body->GetMaterials()[0]->GetShader(), toon);
}

TEST_F(DissolveEffectTest, FadesCanBeSentToTheObjectByName) {
    DissolveEffect* hero = MakeHero();
    hero->GetGameObject()->SendMessage("Fadeout", 4.0f);
    Frames(8);
    EXPECT_EQ(Height(body), 1);
    // Sent as an int where the fade-out got a float; both must work. At 8/32 a frame the height
    // climbs from 1 and passes 2 on the fifth frame.
    hero->GetGameObject()->SendMessage("Fadein", 8);
    Frames(8);
    EXPECT_EQ(hero->FadeModeValue(), DissolveEffect::kIdle);
}

TEST_F(DissolveEffectTest, WithoutAnyDissolvePlayingNothingIsWritten) {
    DissolveEffect* hero = MakeHero();
    Frames(8);
    // An idle component must not even create a block, since its values would override those of the
    // materials.
    EXPECT_FALSE(body->HasPropertyBlock());
    EXPECT_EQ(hero->FadeModeValue(), DissolveEffect::kIdle);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace host
