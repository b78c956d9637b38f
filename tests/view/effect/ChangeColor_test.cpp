/*
 * Checks that a character's tint, hit flash and fades reach its renderers through property blocks
 * and leave the shared materials alone. MakeHero builds the object tree; a test then calls a
 * method, steps the engine with Frames and reads the colour back through Written. A frame counts
 * as 1/32 second, so the expected times and alphas are exact binary fractions and can be compared
 * for equality. The renderer pointers in the fixture are shared state and refer to the character
 * built last.
 */
#include "view/effect/ChangeColor.h"

#include <vector>

#include "../ViewTestUtil.h"
#include "engine/asset/Material.h"
#include "engine/core/Transform.h"
#include "engine/world/render/MeshRenderer.h"
#include "engine/world/render/SkinnedMeshRenderer.h"

namespace host {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Renderer;

class ChangeColorTest : public viewtest::ViewTest {
protected:
    ChangeColorTest() {
        toon = engine::Shader::Create("Test/Toon", {"_Color", "_MainTex"});
        additive = engine::Shader::Create("Test/Additive", {"_TintColor", "_MainTex"});
        skin = engine::Material::Create(toon);
        glow = engine::Material::Create(additive);
    }
    // A character: a skinned body, a glowing effect child (a "_TintColor" shader) and an
    // inactive cape.
    ChangeColor* MakeHero(const char* name = "hero") {
        GameObject* go = GameObject::Create(name);
        // A second call redirects body, effect and cape to the new character, so a test with two
        // characters has to save the first one's pointers beforehand.
        body = go->AddComponent<engine::SkinnedMeshRenderer>();
        body->SetSharedMaterials({skin});
        GameObject* fx = GameObject::CreateChild("Glow", go->GetTransform());
        effect = fx->AddComponent<engine::MeshRenderer>();
        effect->SetSharedMaterials({glow});
        GameObject* capeObject = GameObject::CreateChild("Cape", go->GetTransform());
        capeObject->SetActive(false);
        cape = capeObject->AddComponent<engine::MeshRenderer>();
        cape->SetSharedMaterials({skin});
        // The renderers must exist by now, because the component writes its first colour to them
        // on creation, before a frame has run.
        return go->AddComponent<ChangeColor>();
    }
    // Reads from a local block filled by the renderer. A missing property is reported by name
    // without ending the test, since EXPECT_TRUE is not fatal.
    static Color Written(const Renderer* r, const char* property = "_Color") {
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        EXPECT_TRUE(block.HasColor(property)) << property;
        return block.GetColor(property);
    }

    std::shared_ptr<engine::Shader> toon, additive;
    std::shared_ptr<engine::Material> skin, glow;
    Renderer* body = nullptr;
    Renderer* effect = nullptr;
    Renderer* cape = nullptr;
};

TEST_F(ChangeColorTest, CreationWritesTheInitialColourToEveryRendererInactiveOnesIncluded) {
    MakeHero();
    // "_Color" is expected in the effect's block too, although its shader declares "_TintColor"
    // instead.
    for (Renderer* r : {body, effect, cape}) EXPECT_EQ(Written(r), Color::white()) << r->GetName();
}

TEST_F(ChangeColorTest, AHitFlashesDoubleRedAndEasesBackToExactlyTheTintInASixthOfASecond) {
    ChangeColor* hero = MakeHero();
    hero->Hit();
    // Hit writes at once, without a frame: red is doubled, green kept and blue multiplied by 0.8.
    EXPECT_EQ(Written(body), Color(2, 1, 0.8f, 1));
    // k = 2 - 6t with t the frame count / 32: exact binary fractions frame by frame.
    const float ks[] = {1.8125f, 1.625f, 1.4375f, 1.25f, 1.0625f};
    // After one frame k is 2 - 6/32 = 1.8125, after five 2 - 30/32 = 1.0625. Red and green are now
    // both scaled by k, blue by k * 0.8.
    for (float k : ks) {
        Frames(1);
        EXPECT_EQ(Written(body), Color(k, k, k * 0.8f, 1)) << "k " << k;
        EXPECT_TRUE(hero->IsHitFlashing());
    }
    // A sixth frame would give 2 - 36/32 = 0.875, below 1, so the flash ends and the plain tint is
    // written, with blue back at 1.
    Frames(1);
    EXPECT_EQ(Written(body), Color(1, 1, 1, 1));
    EXPECT_EQ(Written(cape), Color(1, 1, 1, 1));
    EXPECT_FALSE(hero->IsHitFlashing());
}

TEST_F(ChangeColorTest, AHitOnATintedFadedCharacterEndsOnTheTintAtItsAlpha) {
    ChangeColor* hero = MakeHero();
    hero->SetAlpha(0.5f);
    hero->SetColor(Color(0.5f, 0.25f, 1, 1));
    // The new tint has alpha 1, yet 0.5 is written: the alpha set earlier survives SetColor.
    EXPECT_EQ(Written(body), Color(0.5f, 0.25f, 1, 0.5f));
    hero->Hit();
    EXPECT_EQ(Written(body), Color(1, 0.25f, 0.8f, 0.5f));  // the tint's own alpha until the frame
    Frames(1);
    // The flash scales the tint's channels, not white, and leaves alpha out: red is 0.5 * 1.8125 =
    // 0.90625.
    EXPECT_EQ(Written(body), Color(0.5f * 1.8125f, 0.25f * 1.8125f, 1.8125f * 0.8f, 0.5f));
    // With the frame above this makes six, the length of a whole flash.
    Frames(5);
    EXPECT_EQ(Written(body), Color(0.5f, 0.25f, 1, 0.5f));
}

TEST_F(ChangeColorTest, FadingOutReachesZeroInOneSecondAndCallsBackOnce) {
    ChangeColor* hero = MakeHero();
    int calls = 0;
    hero->Fadeout(1, [&] { ++calls; });
    Frames(16);
    EXPECT_FLOAT_EQ(hero->CurrAlpha(), 0.5f);
    EXPECT_EQ(Written(body).a, 0.5f);
    EXPECT_EQ(Written(effect, "_TintColor").a, 0.5f);
    // After 31 frames the alpha is still 1/32, so the callback is not due yet.
    Frames(15);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hero->CurrAlpha(), 0);
    EXPECT_EQ(Written(body), Color(1, 1, 1, 0));
    EXPECT_EQ(Written(effect, "_TintColor"), Color(1, 1, 1, 0));
    EXPECT_FALSE(hero->IsFadingOut());
    // Another full second shows that the finished fade does not call back again.
    Frames(32);
    EXPECT_EQ(calls, 1);
}

TEST_F(ChangeColorTest, TheAlphaWrittenAfterAFadeIsWhatTheCallbackLeft) {
    ChangeColor* hero = MakeHero();
    hero->SetDefaultAlpha(0.5f);
    hero->Fadeout(2, [&] { hero->SetAlpha(0.25f); });
    // At speed 2 the fade needs 16 frames. The block must then hold 0.25 * 0.5, not the 0 the fade
    // itself ended on.
    Frames(16);
    EXPECT_EQ(hero->CurrAlpha(), 0.25f);
    EXPECT_EQ(Written(body).a, 0.125f);  // times the default alpha
    EXPECT_EQ(Written(effect, "_TintColor").a, 0.125f);
}

TEST_F(ChangeColorTest, ACallbackThatStartsTheNextFadeKeepsThatFadesCallback) {
    ChangeColor* hero = MakeHero();
    std::vector<const char*> done;
    // The fade-out's callback installs a new callback while it is itself running. If the component
    // cleared its stored callback after the call, the fade-in's would be lost and "in" would not
    // arrive.
    hero->Fadeout(4, [&] {
        done.push_back("out");
        hero->Fadein(4, [&] { done.push_back("in"); });
    });
    Frames(8);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(Written(body).a, 0);
    // Speed 4 changes alpha by 4/32 a frame, so four frames reach 0.5 and eight complete the fade.
    Frames(4);
    EXPECT_EQ(Written(body).a, 0.5f);
    Frames(4);
    EXPECT_EQ(done, (std::vector<const char*>{"out", "in"}));
    EXPECT_EQ(Written(body), Color(1, 1, 1, 1));
    Frames(8);
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(ChangeColorTest, FadesSwapToTheTransparentShaderButTintColorMaterialsKeepTheirs) {
    ChangeColor* hero = MakeHero();
    hero->Fadeout(1, nullptr);
    // The swap happens in the Fadeout call itself, before a frame runs, and includes the inactive
    // cape.
    EXPECT_EQ(body->GetMaterial()->GetShader(), transparent);
    EXPECT_EQ(cape->GetMaterial()->GetShader(), transparent);
    EXPECT_EQ(effect->GetMaterial()->GetShader(), additive);
    EXPECT_EQ(skin->GetShader(), toon);  // the shared asset is left alone
    // One record for each renderer's single material, counting the glow whose shader was not
    // swapped.
    EXPECT_EQ(hero->ShaderBackups().size(), 3u);
    Frames(32);
    EXPECT_EQ(Written(effect, "_TintColor").a, 0);  // the effect still fades through _TintColor

    // Back at alpha 1 the swapped shaders stay until RestoreAlpha puts them back.
    hero->Fadein(1, nullptr);
    Frames(32);
    EXPECT_EQ(hero->CurrAlpha(), 1);
    hero->RestoreAlpha();  // already at 1: nothing to do
    EXPECT_EQ(body->GetMaterial()->GetShader(), transparent);
    // Alpha has to leave 1 first, otherwise RestoreAlpha returns early again and the shaders stay
    // swapped.
    hero->SetAlpha(0.5f);
    hero->RestoreAlpha();
    EXPECT_EQ(body->GetMaterial()->GetShader(), toon);
    EXPECT_EQ(cape->GetMaterial()->GetShader(), toon);
    EXPECT_EQ(effect->GetMaterial()->GetShader(), additive);
    EXPECT_EQ(Written(body), Color(1, 1, 1, 1));
    EXPECT_EQ(hero->ShaderBackups().size(), 3u);  // the records are kept
}

TEST_F(ChangeColorTest, SetAlphaToTheAlphaItHasDoesNothing) {
    ChangeColor* hero = MakeHero();
    hero->SetAlpha(0.5f);
    EXPECT_EQ(Written(body).a, 0.5f);
    hero->Fadeout(1, nullptr);
    hero->SetAlpha(0.5f);  // the same alpha: the fade is not stopped
    EXPECT_TRUE(hero->IsFadingOut());
    hero->SetAlpha(0.50005f);  // within the tolerance
    EXPECT_TRUE(hero->IsFadingOut());
    // This value is outside the tolerance, so it ends the fade. Had the fade gone on, the eight
    // frames below would have taken another 0.25 off.
    hero->SetAlpha(0.75f);
    EXPECT_FALSE(hero->IsFadingOut());
    Frames(8);
    EXPECT_EQ(Written(body).a, 0.75f);
}

TEST_F(ChangeColorTest, TheDefaultAlphaWritesNothingUntilTheNextAlphaAndOnEnable) {
    ChangeColor* hero = MakeHero();
    hero->SetDefaultAlpha(0.5f);
    EXPECT_EQ(Written(body), Color::white());
    // Switching the object off and on makes the component write again: alpha 1 times the default
    // 0.5.
    hero->GetGameObject()->SetActive(false);
    hero->GetGameObject()->SetActive(true);
    EXPECT_EQ(Written(body), Color(1, 1, 1, 0.5f));
    hero->SetAlpha(0.5f);
    EXPECT_EQ(Written(body).a, 0.25f);
    // Restoring returns the current alpha to 1 but keeps the default, so the block goes from 0.5 *
    // 0.5 = 0.25 to 0.5.
    hero->RestoreAlpha();
    EXPECT_EQ(Written(body).a, 0.5f);
}

TEST_F(ChangeColorTest, CharactersSharingAMaterialAreColouredApart) {
    ChangeColor* a = MakeHero("a");
    Renderer* aBody = body;
    MakeHero("b");
    a->SetColor(Color(1, 0, 0, 1));
    a->Hit();
    EXPECT_EQ(Written(aBody), Color(2, 0, 0, 1));
    EXPECT_EQ(Written(body), Color::white());
    EXPECT_EQ(skin->GetColor("_Color"), Color::clear());  // no material value was touched
}

}  // namespace
}  // namespace host
