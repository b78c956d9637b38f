/*
 * Checks the table that maps layer numbers 0 to 31 to names: lookups both ways, masks built from
 * names, and JSON declarations that rename slots. Parse only returns a table, while Install also
 * makes it the current one. That current table is shared by all tests, so the fixture puts the
 * built-in names back after each.
 */
#include "engine/core/Layers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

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
    // Names are matched with their letter case, so "ui" finds nothing.
    const Case cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
        {"ui", -1},     {"", -1},             {"Nothing", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(Layers::LayerToName(5), "UI");
    // Slots without a name and numbers outside 0 to 31 both give an empty string.
    for (int unnamed : {3, 8, 31, -1, 32}) EXPECT_EQ(Layers::LayerToName(unnamed), "") << unnamed;
}

TEST_F(LayersTest, GamesNameTheirOwnLayers) {
    Layers::SetLayerName(8, "Hero");
    EXPECT_EQ(Layers::NameToLayer("Hero"), 8);
    // An unknown name adds no bit: 256 for Hero and 32 for UI make 288.
    EXPECT_EQ(Layers::GetMask({"Hero", "UI", "Unknown"}), (1 << 8) | (1 << 5));
    EXPECT_THROW(Layers::SetLayerName(32, "Bad"), std::invalid_argument);
    EXPECT_THROW(Layers::SetLayerName(-1, "Bad"), std::invalid_argument);
    Layers::ResetDefaults();
    EXPECT_EQ(Layers::NameToLayer("Hero"), -1);
}

TEST_F(LayersTest, APackageDeclarationOverridesSlotsAndKeepsTheRest) {
    std::string error;
    auto t = Layers::Parse(nlohmann::json::parse(R"({"8": "Hide", "9": "SkillUI", "4": "Floor"})"), error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ((*t)[8], "Hide");
    EXPECT_EQ((*t)[9], "SkillUI");
    EXPECT_EQ((*t)[4], "Floor") << "a built-in slot can be renamed";
    EXPECT_EQ((*t)[5], "UI") << "slots left out keep their built-in names";
    EXPECT_EQ(Layers::NameToLayer("Hide"), -1) << "parsing installs nothing";
    // Slot 0 may be declared as long as it keeps the name "Default"; the bad declarations below
    // include one that renames it.
    ASSERT_TRUE(Layers::Install(nlohmann::json::parse(R"({"8": "Hide", "0": "Default"})"), error)) << error;
    EXPECT_EQ(Layers::NameToLayer("Hide"), 8);
    // Slot 4 is Water again: the "Floor" parsed above was not carried into this install.
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
}

TEST_F(LayersTest, ABadDeclarationIsRefusedWithItsReasonAndChangesNothing) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // A key has to be the plain decimal form of its slot, so "08" is refused although "8" is
    // accepted. Duplicates are looked for in the merged table, which is why "UI" on slot 8 clashes
    // with the built-in slot 5.
    const Case cases[] = {
        {R"(["Hide"])", "object"},
        {R"({"32": "Far"})", "layer '32'"},
        {R"({"-1": "Neg"})", "layer '-1'"},
        {R"({"08": "Zero"})", "layer '08'"},
        {R"({"x": "Name"})", "layer 'x'"},
        {R"({"8": ""})", "layer 8: the name"},
        {R"({"8": 3})", "layer 8: the name"},
        {R"({"0": "Ground"})", "layer 0"},
        {R"({"8": "Hide", "9": "Hide"})", "layers 8 and 9 are both named 'Hide'"},
        {R"({"8": "UI"})", "layers 5 and 8 are both named 'UI'"},
    };
    std::string first;
    // Slot 10 appears in none of the cases, so if it loses its name, a refused declaration has
    // replaced the table.
    ASSERT_TRUE(Layers::Install(nlohmann::json::parse(R"({"10": "Kept"})"), first)) << first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(Layers::Install(nlohmann::json::parse(c.json), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Layers::NameToLayer("Kept"), 10) << "the installed table stays";
    }
}

}  // namespace
