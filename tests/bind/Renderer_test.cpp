// Scripts drive renderers the way the colour effects do: property blocks written and read
// back, material shaders swapped, line points set, trails wiped; and they draw from the
// engine's seeded random source.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/world/render/MeshRenderer.h"
#include "script/ScriptHostFixture.h"

namespace gh::test {
namespace {

// Objects live in a host started afresh for each test, so names such as 'Body' can be used again
// without one test finding another's.
class RendererBindTest : public ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", "function main() end"}});
    }
};

TEST_F(RendererBindTest, APropertyBlockRoundTripsThroughTheRenderer) {
    // The block is cleared right after it is set, so the values read back prove that the renderer
    // took a copy. One property is written by name and read by id, the other the reverse, since
    // both forms must lead to the same entry.
    ASSERT_EQ("", Run(R"(
        r = GameObject('Body'):AddComponent(MeshRenderer)
        local b = MaterialPropertyBlock()
        b:SetColor('_Color', Color(2, 1, 0.5, 1))
        b:SetFloat(Shader.PropertyToID('_Height'), -1)
        r:SetPropertyBlock(b)
        b:Clear()
        back = MaterialPropertyBlock()
        r:GetPropertyBlock(back))"));
    EXPECT_TRUE(Eval("r:HasPropertyBlock()").AsBool());
    // Red stays 2: colours in a block are not cut off at 1, which bright effects depend on.
    EXPECT_EQ(Eval("back:GetColor(Shader.PropertyToID('_Color')).r").AsNumber(), 2);
    EXPECT_EQ(Eval("back:GetFloat('_Height')").AsNumber(), -1);
    EXPECT_TRUE(Eval("not back:HasTexture('_DissTexture') and not back.isEmpty").AsBool());
    // Setting an empty block counts as taking the block away.
    ASSERT_EQ("", Run("r:SetPropertyBlock(MaterialPropertyBlock())"));
    EXPECT_FALSE(Eval("r:HasPropertyBlock()").AsBool());
}

TEST_F(RendererBindTest, AMaterialTakesAShaderFoundByName) {
    auto* r = engine::GameObject::Create("Body")->AddComponent<engine::MeshRenderer>();
    // Each shader gets a property of its own, so HasProperty below can tell which of the two the
    // material is using.
    auto toon = engine::Shader::Create("Test/Toon", {"_Color"});
    auto glass = engine::Shader::Create("Test/Glass", {"_TintColor"});
    r->SetSharedMaterials({engine::Material::Create(toon)});
    // Asking for the base class Renderer finds the MeshRenderer. The material it hands out is the
    // one the renderer uses, so the swap made in the script shows on the C++ side.
    ASSERT_EQ("", Run("m = GameObject.Find('Body'):GetComponent(Renderer).material"));
    EXPECT_EQ(Eval("m.shader.name").AsString(), "Test/Toon");
    ASSERT_EQ("", Run("m.shader = Shader.Find('Test/Glass')"));
    EXPECT_EQ(r->GetMaterial()->GetShader(), glass);
    EXPECT_TRUE(Eval("m:HasProperty('_TintColor') and m:HasProperty(Shader.PropertyToID('_TintColor'))").AsBool());
    EXPECT_TRUE(Eval("Shader.Find('Test/None') == nil").AsBool());
}

TEST_F(RendererBindTest, LinePointsAndTrailsFromScripts) {
    // The count is set first to make room for three points. Indexes start at 0, so SetPosition(1)
    // writes the middle one, and GetPositions still returns all three.
    ASSERT_EQ("", Run(R"(
        line = GameObject('Bolt'):AddComponent(LineRenderer)
        line.positionCount = 3
        line:SetPosition(1, Vector3(1, 2, 3))
        trail = GameObject('Dash'):AddComponent(TrailRenderer)
        trail:AddPosition(Vector3.zero) trail:AddPosition(Vector3.one))"));
    EXPECT_EQ(Eval("#line:GetPositions()").AsInt(), 3);
    EXPECT_TRUE(Eval("line:GetPosition(1) == Vector3(1, 2, 3)").AsBool());
    EXPECT_EQ(Eval("trail.positionCount").AsInt(), 2);
    ASSERT_EQ("", Run("trail:Clear()"));
    EXPECT_EQ(Eval("trail.positionCount").AsInt(), 0);
}

TEST_F(RendererBindTest, ScriptsDrawTheSameNumbersFromTheSameSeed) {
    // Each draw mixes Random.value and Random.Range, so the whole sequence has to repeat from the
    // seed, not just one kind of call. A different seed must give a different string.
    ASSERT_EQ("", Run(R"(
        local function draw()
            local t = {}
            for i = 1, 5 do t[#t + 1] = Random.value t[#t + 1] = Random.Range(0, 10) end
            return table.concat(t, ' ')
        end
        Random.InitState(9) first = draw()
        Random.InitState(9) second = draw()
        Random.InitState(10) third = draw())"));
    EXPECT_TRUE(Eval("first == second and first ~= third and Random.seed == 10").AsBool());
    // Range follows the kind of its arguments: whole numbers give an integer, and one fraction is
    // enough to make the result a float.
    EXPECT_TRUE(Eval("math.type(Random.Range(0, 10)) == 'integer' and math.type(Random.Range(0.5, 1)) == 'float'").AsBool());
}

TEST_F(RendererBindTest, APlaneTellsWhereARayMeetsIt) {
    // The plane lies at y = 2 and the ray starts at y = 5 going down, so they meet after 3 units.
    ASSERT_EQ("", Run("hit, enter = Plane(Vector3.up, Vector3(0, 2, 0)):Raycast(Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)))"));
    EXPECT_TRUE(Eval("hit == true and enter == 3").AsBool());
    // The plane now passes through the origin and the ray points away from it. The result is
    // false, yet the distance still comes back, negative because the meeting point lies 5 units
    // behind the start.
    ASSERT_EQ("", Run("hit, enter = Plane(Vector3.up, 0):Raycast(Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)))"));
    EXPECT_TRUE(Eval("hit == false and enter == -5").AsBool());
}

}  // namespace
}  // namespace gh::test
