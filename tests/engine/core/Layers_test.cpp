#include "engine/core/Layers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

namespace {

class LayersTest : public ::testing::Test {
protected:
    ~LayersTest() override { Layers::ResetDefaults(); }
};

TEST_F(LayersTest, BuiltInNamesAndLookups) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
        {"ui", -1},     {"", -1},             {"Nothing", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(Layers::LayerToName(5), "UI");
    for (int unnamed : {3, 8, 31, -1, 32}) EXPECT_EQ(Layers::LayerToName(unnamed), "") << unnamed;
}

TEST_F(LayersTest, GamesNameTheirOwnLayers) {
    Layers::SetLayerName(8, "Hero");
    EXPECT_EQ(Layers::NameToLayer("Hero"), 8);
    EXPECT_EQ(Layers::GetMask({"Hero", "UI", "Unknown"}), (1 << 8) | (1 << 5));
    EXPECT_THROW(Layers::SetLayerName(32, "Bad"), std::invalid_argument);
    EXPECT_THROW(Layers::SetLayerName(-1, "Bad"), std::invalid_argument);
    Layers::ResetDefaults();
    EXPECT_EQ(Layers::NameToLayer("Hero"), -1);
}

}  // namespace
