/*
 * Checks the bundle dependency table: the direct and transitive queries, the order of their
 * results, and the JSON form. The first test builds one graph with a chain, a cycle, a
 * self-dependency and a dependency that was never added, then runs its queries against it.
 */
#include "engine/asset/AssetBundleManifest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Names = std::vector<std::string>;

TEST(AssetBundleManifest, AllDependenciesAreTransitiveInManifestOrder) {
    AssetBundleManifest m;
    m.AddBundle("ui.ab", {"image_b.ab", "font.ab"});
    m.AddBundle("font.ab");
    m.AddBundle("image_a.ab", {"shared.ab"});
    m.AddBundle("image_b.ab", {"image_a.ab"});
    m.AddBundle("shared.ab", {"ui.ab", "outside.ab"});  // a cycle back to ui.ab
    m.AddBundle("effect.ab", {"effect.ab"});           // depends on itself
    m.AddBundle("sound_base.ab");

    struct Case {
        std::string bundle;
        Names expected;
    };
    // From ui.ab the walk goes to image_b.ab and font.ab, on to image_a.ab and shared.ab, and back
    // to ui.ab, where it must end. The result follows the order of the AddBundle calls, leaves out
    // the bundle asked about, and puts outside.ab, which has no entry of its own, last.
    const std::vector<Case> cases = {
        {"ui.ab", {"font.ab", "image_a.ab", "image_b.ab", "shared.ab", "outside.ab"}},
        {"image_b.ab", {"ui.ab", "font.ab", "image_a.ab", "shared.ab", "outside.ab"}},
        {"font.ab", {}},
        {"effect.ab", {}},
        {"UI.ab", {}},  // another spelling is another, unknown bundle
        {"outside.ab", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        EXPECT_EQ(m.GetAllDependencies(c.bundle), c.expected);
    }
    // Direct dependencies keep the order in which they were given, unlike the transitive list.
    EXPECT_EQ(m.GetDirectDependencies("ui.ab"), (Names{"image_b.ab", "font.ab"}));
    EXPECT_EQ(m.GetDirectDependencies("nope.ab"), Names{});
    EXPECT_EQ(m.GetAllAssetBundles(),
              (Names{"ui.ab", "font.ab", "image_a.ab", "image_b.ab", "shared.ab", "effect.ab", "sound_base.ab"}));
}

TEST(AssetBundleManifest, JsonRoundTrip) {
    AssetBundleManifest m;
    m.AddBundle("b.ab", {"a.ab"});
    m.AddBundle("a.ab");
    m.AddBundle("b.ab", {"c.ab"});  // replaces, keeps its place
    auto back = AssetBundleManifest::FromJson(nlohmann::json::parse(m.ToJson().dump()));
    EXPECT_EQ(back->GetAllAssetBundles(), (Names{"b.ab", "a.ab"}));
    EXPECT_EQ(back->GetDirectDependencies("b.ab"), Names{"c.ab"});
    EXPECT_EQ(back->name, "AssetBundleManifest");
    EXPECT_THROW(AssetBundleManifest::FromJson({{"bundles", {{{"name", ""}}}}}), std::runtime_error);
    // A dependency has to be a string; the number 1 makes the whole manifest fail.
    EXPECT_THROW(AssetBundleManifest::FromJson({{"bundles", {{{"name", "a"}, {"dependencies", {1}}}}}}),
                 std::runtime_error);
}

}  // namespace
