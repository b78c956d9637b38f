/*
 * Checks how a material keeps its property values in memory and in a bundle. Values go in by name
 * or by integer id and can be read back by the other. The load tests write JSON into a
 * BundleWriter, turn it into bytes, open those with AssetBundle::LoadFromMemory and ask for the
 * Material, so parsing, reference lookup and error logging run together. A LogCapture must exist
 * before the load whose messages it checks.
 */
#include "engine/asset/Material.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"

using namespace engine;

namespace {

TEST(Material, PropertiesByNameAndIdAgree) {
    auto shader = Shader::Create("Test/Mat", {"_Color", "_MainTex"}, 2450);
    auto m = Material::Create(shader);
    EXPECT_TRUE(m->HasProperty("_Color")) << "declared by the shader";
    EXPECT_FALSE(m->HasProperty("_Glow"));
    m->SetColor("_Color", Color(1, 0, 0, 1));
    // The shader does not declare _Glow, so this write alone makes HasProperty true below. It goes
    // in by id and is read by name, which works only if both reach the same entry.
    m->SetFloat(Shader::PropertyToID("_Glow"), 2.5f);
    EXPECT_EQ(m->GetColor(Shader::PropertyToID("_Color")), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 2.5f);
    EXPECT_TRUE(m->HasProperty("_Glow"));
    EXPECT_EQ(m->GetColor("_Other"), Color()) << "unset gives zero";
    EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m->RenderQueue(), 2450);
    // Until this is set, the material reports the queue of its shader, 2450.
    m->renderQueue = 3100;
    EXPECT_EQ(m->RenderQueue(), 3100);
}

TEST(Material, CopyIsIndependent) {
    auto m = Material::Create(Shader::Create("Test/Copy"));
    m->name = "base";
    m->SetColor("_Color", Color(0, 1, 0, 1));
    auto copy = Material::Copy(*m);
    // The copy has its own property values but shares the shader pointer, so this write must not
    // show in the source.
    copy->SetColor("_Color", Color(0, 0, 1, 1));
    EXPECT_EQ(m->GetColor("_Color"), Color(0, 1, 0, 1));
    EXPECT_EQ(copy->GetShader(), m->GetShader());
    EXPECT_EQ(copy->name, "base");
}

TEST(Material, JsonRoundTripThroughABundle) {
    gh::test::LogCapture log;
    auto shader = Shader::Create("Test/RoundTrip", {"_Color"});
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->name = "tex";
    auto m = Material::Create(shader);
    m->SetColor("_TintColor", Color(0.5f, 0.25f, 1, 0.75f));
    m->SetFloat("_Cutoff", 0.3f);
    m->SetVector("_Wind", Vector4(1, 2, 3, 4));
    m->SetTexture("_MainTex", tex);
    m->SetFloat(12345, 9.0f);  // set by id only

    BundleWriter w("mat.ab");
    w.AddAsset("tex", "texture", tex->EncodeToPNG());
    // No shader goes into the bundle, so the loaded material can find it only by name among those
    // alive, and the test holds on to it.
    w.AddAsset("m", "material", m->ToJson().dump());
    std::string error;
    auto b = AssetBundle::LoadFromMemory(w.ToBytes(error), "mat.ab");
    ASSERT_TRUE(b) << error;
    auto back = b->LoadAsset<Material>("m");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetShader(), shader) << "a shader name resolves to the live shader";
    EXPECT_EQ(back->GetColor("_TintColor"), Color(0.5f, 0.25f, 1, 0.75f));
    EXPECT_FLOAT_EQ(back->GetFloat("_Cutoff"), 0.3f);
    EXPECT_EQ(back->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    // Compares pointers: the texture reference leads to the bundle's own object, the one a direct
    // load returns, and not to the tex made above.
    EXPECT_EQ(back->GetTexture("_MainTex"), b->LoadAsset<Texture2D>("tex"));
    EXPECT_FLOAT_EQ(back->GetFloat(12345), 9.0f);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
    b->Unload(true);
}

TEST(Material, MissingShaderKeepsItsName) {
    BundleWriter w("noshader.ab");
    w.AddAsset("m", "material", std::string_view(R"({"shader": "Nowhere/Shader"})"));
    std::string error;
    auto b = AssetBundle::LoadFromMemory(w.ToBytes(error), "noshader.ab");
    ASSERT_TRUE(b);
    auto m = b->LoadAsset<Material>("m");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetShader(), nullptr);
    EXPECT_EQ(m->ShaderName(), "Nowhere/Shader");
    b->Unload(true);
}

}  // namespace

namespace {

// Numbers a material cannot hold fail its load (null, one line naming the key) rather than
// wrapping or turning infinite.
TEST(Material, NumbersOutOfRangeFailTheLoad) {
    // As 32-bit integers, 4294967297 (2^32 + 1) would wrap to 1 and -2147483649 to 2147483647.
    // 1e300 is beyond the float maximum of about 3.4e38 and would become infinity.
    const struct {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"renderQueue": 4294967297})", "renderQueue"},
        {R"({"renderQueue": -2147483649})", "renderQueue"},
        {R"({"floats": {"_Glow": 1e300}})", "_Glow"},
        {R"({"floats": {"_Glow": "bright"}})", "_Glow"},
    };
    gh::test::LogCapture log;
    BundleWriter w("ranges.ab");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        w.AddAsset("m" + std::to_string(i), "material", std::string_view(cases[i].json));
    // The largest 32-bit integer and a float just under the maximum must still load, so the range
    // check may not be too strict.
    w.AddAsset("ok", "material", std::string_view(R"({"renderQueue": 2147483647, "floats": {"_Glow": 3e38}})"));
    std::string error;
    auto b = AssetBundle::LoadFromMemory(w.ToBytes(error), "ranges.ab");
    ASSERT_TRUE(b) << error;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Two cases share the key _Glow, so a line left from the first would let the second pass.
        log.Clear();
        EXPECT_EQ(b->LoadAsset<Material>("m" + std::to_string(i)), nullptr) << cases[i].json;
        EXPECT_TRUE(log.Contains(cases[i].key)) << log.Dump();
    }
    auto ok = b->LoadAsset<Material>("ok");
    ASSERT_TRUE(ok) << log.Dump();
    EXPECT_EQ(ok->renderQueue, 2147483647);
    EXPECT_FLOAT_EQ(ok->GetFloat("_Glow"), 3e38f);
    b->Unload(true);
}

}  // namespace
