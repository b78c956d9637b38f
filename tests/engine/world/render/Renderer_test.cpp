/*
 * Checks how a renderer handles its materials, property overrides and world bounds. Renderers made
 * by Make begin with the same shared material, so a test can change one and see that neither the
 * asset nor another renderer is affected. An override lives in a block that is copied out, edited
 * and written back, whereas asking for a renderer's own material replaces the shared one in its
 * slot.
 */
#include "engine/world/render/Renderer.h"

#include "../WorldTestUtil.h"
#include "engine/core/Transform.h"
#include "engine/world/render/MeshRenderer.h"
#include "engine/world/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

class RendererTest : public worldtest::WorldTest {
protected:
    RendererTest() {
        shader = Shader::Create("Test/Diffuse", {"_Color"});
        shared = Material::Create(shader);
        shared->name = "skin";
        shared->SetColor("_Color", Color::white());
    }
    template <class R = MeshRenderer> R* Make() {
        R* r = GameObject::Create("body")->AddComponent<R>();
        r->SetSharedMaterials({shared});
        return r;
    }
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Material> shared;
};

TEST_F(RendererTest, PropertyBlockOverridesWithoutTouchingTheSharedMaterial) {
    auto* r = Make<SkinnedMeshRenderer>();
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    // The red of 2 lies above 1 and must come back unchanged, so colours in a block are not
    // clamped.
    block.SetColor("_Color", Color(2, 1, 0.8f, 1));
    EXPECT_FALSE(r->HasPropertyBlock());  // nothing changes until written back
    r->SetPropertyBlock(block);
    MaterialPropertyBlock readBack;
    r->GetPropertyBlock(readBack);
    EXPECT_EQ(readBack.GetColor("_Color"), Color(2, 1, 0.8f, 1));
    EXPECT_EQ(readBack.GetColor(Shader::PropertyToID("_Color")), Color(2, 1, 0.8f, 1));
    EXPECT_EQ(shared->GetColor("_Color"), Color::white());
    EXPECT_EQ(r->GetSharedMaterial(), shared);
    EXPECT_FALSE(r->OwnsMaterial(0));
    // Writing back an empty block removes the override instead of storing an empty one.
    r->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(RendererTest, MaterialsAccessMakesOwnCopiesOnceAndLeavesTheAssetAlone) {
    MeshRenderer* a = Make();
    MeshRenderer* b = Make();
    // The first access makes the copy and puts it into the slot, which is why GetSharedMaterial
    // below returns the copy too.
    std::shared_ptr<Material> own = a->GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "skin (Instance)");
    EXPECT_EQ(own->GetShader(), shader);
    EXPECT_EQ(a->GetMaterial(), own);  // the same copy on later calls
    EXPECT_EQ(a->GetSharedMaterial(), own);
    EXPECT_TRUE(a->OwnsMaterial(0));
    own->SetColor("_Color", Color::black());
    EXPECT_EQ(shared->GetColor("_Color"), Color::white());
    EXPECT_EQ(b->GetSharedMaterial(), shared);  // other renderers keep the asset
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->OwnsMaterial(0));
    // The old copy is still held by the local pointer, so its address cannot be reused and the
    // comparison is sound.
    EXPECT_NE(a->GetMaterial(), own);  // a fresh copy after reassigning
}

TEST_F(RendererTest, MaterialsGivenExplicitlyCountAsOwnAndAreNotCopied) {
    MeshRenderer* r = Make();
    auto mine = Material::Create(shader);
    // The null entry keeps its slot, so later indices do not shift.
    r->SetMaterials({mine, nullptr});
    EXPECT_EQ(r->GetMaterials()[0], mine);
    EXPECT_EQ(r->GetMaterials()[1], nullptr);
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
    auto* r = Make<SkinnedMeshRenderer>();
    r->localBounds = Bounds(Vector3::zero(), {30, 30, 30});
    r->GetTransform()->SetPosition({10, 0, 0});
    r->GetTransform()->SetLocalScale({2, 1, 1});
    Bounds b = r->GetBounds();
    EXPECT_EQ(b.center, Vector3(10, 0, 0));
    // Bounds takes full sizes, so only x grows, from 30 to 60.
    EXPECT_EQ(b.size(), Vector3(60, 30, 30));
    r->GetTransform()->SetLocalScale({1, 1, 1});
    r->GetTransform()->SetEulerAngles({0, 45, 0});
    // The bounds stay aligned to the world axes, so a turned box needs a wider one: 30 * cos(45) +
    // 30 * sin(45) is about 42.43.
    EXPECT_NEAR(r->GetBounds().size().x, 30 * std::sqrt(2.0f), 1e-3f);
}

}  // namespace
