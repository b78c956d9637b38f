/*
 * Checks that a BundleMap lists names in the order they were first set, compares keys by exact
 * case and can be filled again after Clear. The bundles in it are real ones, built and loaded in
 * memory, and the test unloads them itself at the end.
 */
#include "res/BundleMap.h"

#include <gtest/gtest.h>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"

namespace host {
namespace {

// The bundle gets one small text asset. If loading fails, the loader's error text is reported and
// null is still returned to the caller.
std::shared_ptr<engine::AssetBundle> Open(const std::string& name) {
    engine::BundleWriter w(name);
    w.AddAsset("x", "text", std::string_view("x"));
    std::string error;
    auto b = engine::AssetBundle::LoadFromMemory(w.ToBytes(error), name);
    EXPECT_NE(b, nullptr) << error;
    return b;
}

TEST(BundleMap, KeepsInsertionOrderAndReplacesInPlace) {
    auto a = Open("a.ab"), b = Open("b.ab"), c = Open("c.ab");
    BundleMap m;
    m.Set("z.ab", a);
    m.Set("Y.ab", b);
    m.Set("x.ab", c);
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"z.ab", "Y.ab", "x.ab"}));
    m.Set("z.ab", c);  // replaced where it stands
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"z.ab", "Y.ab", "x.ab"}));
    EXPECT_EQ(m.Find("z.ab"), c);
    EXPECT_EQ(m.Find("Y.ab"), b);
    EXPECT_EQ(m.Find("y.ab"), nullptr);  // keys are exact
    EXPECT_FALSE(m.Contains("y.ab"));
    m.Clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.Find("z.ab"), nullptr);
    m.Set("n.ab", a);  // usable again after Clear
    EXPECT_EQ(m.Names(), std::vector<std::string>{"n.ab"});
    for (auto& bundle : {a, b, c}) bundle->Unload(true);
}

}  // namespace
}  // namespace host
