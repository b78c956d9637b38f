/*
 * Pins down how property names become ids and which shader a lookup by name returns.
 */
#include "engine/asset/Shader.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Shader, PropertyIdsAreFnv1aOfTheName) {
    struct Case {
        const char* name;
        std::uint32_t hash;
    };
    // Reference values of 32-bit FNV-1a.
    for (const Case& c : std::vector<Case>{{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}}) {
        SCOPED_TRACE(c.name);
        // The ids are signed, so a hash with the top bit set comes out negative: 0x811c9dc5 is
        // 2166136261 unsigned and -2128831035 as an int.
        EXPECT_EQ(Shader::PropertyToID(c.name), static_cast<int>(c.hash));
    }
    EXPECT_NE(Shader::PropertyToID("_Color"), Shader::PropertyToID("_TintColor"));
    EXPECT_NE(Shader::PropertyToID("_Color"), Shader::PropertyToID("_color"));
    EXPECT_EQ(Shader::PropertyToID("_颜色"), Shader::PropertyToID(std::string("_颜色")));
}

TEST(Shader, FindSeesLiveShadersOnly) {
    auto a = Shader::Create("Test/FindMe", {"_Color"});
    EXPECT_EQ(Shader::Find("Test/FindMe"), a);
    EXPECT_TRUE(a->HasProperty("_Color"));
    EXPECT_FALSE(a->HasProperty("_MainTex"));
    auto b = Shader::Create("Test/FindMe");
    EXPECT_EQ(Shader::Find("Test/FindMe"), b) << "the newest wins";
    // b is still referenced here, so the lookup must skip shaders marked destroyed.
    b->MarkDestroyed();
    EXPECT_EQ(Shader::Find("Test/FindMe"), a);
    // Drops the last owner. Find must not keep a shader alive by itself.
    a.reset();
    EXPECT_EQ(Shader::Find("Test/FindMe"), nullptr);
    EXPECT_EQ(Shader::Find("test/findme"), nullptr);
}

}  // namespace
