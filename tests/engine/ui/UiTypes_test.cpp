/*
 * Checks that UI components can be found, read and written by name through the type registry. The
 * fixture registers the UI types after the common setup, and the lookups depend on that call. One
 * test looks up listed type and field pairs; the other works on a live text component.
 */
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/template/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::FieldValue;
using engine::TypeRegistry;

namespace {

class UiTypesTest : public uitest::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        // Runs before each test, so registering the types again in the same process has to be
        // harmless.
        engine::UiTypes::Register();
    }
};

TEST_F(UiTypesTest, ControlTypesAreRegisteredWithTheirFields) {
    const std::vector<std::pair<std::string, std::string>> fields{
        {"Button", "interactable"}, {"Text", "text"},           {"Text", "color"},      {"Image", "sprite"},
        {"Image", "color"},         {"Toggle", "isOn"},         {"Slider", "value"},    {"InputField", "text"},
        {"ScrollRect", "content"},  {"GridLayoutGroup", "cellSize"}, {"HorizontalLayoutGroup", "spacing"},
        {"ContentSizeFitter", "horizontalFit"}, {"CanvasScaler", "matchWidthOrHeight"}, {"RawImage", "uvRect"},
    };
    for (const auto& [type, field] : fields) {
        const engine::TypeInfo* info = TypeRegistry::Find(type);
        // A missing type ends the test because the pointer is used next; a missing field is
        // reported and the loop goes on.
        ASSERT_NE(info, nullptr) << type;
        EXPECT_NE(info->FindField(field), nullptr) << type << "." << field;
    }
}

TEST_F(UiTypesTest, FieldsReadAndWriteByName) {
    auto* go = MakeRect(CanvasObject(), "Label", {0, 0}, {100, 20})->GetGameObject();
    auto* text = go->AddComponent<engine::Text>();
    TypeRegistry::SetField(*text, "text", FieldValue(std::string("hi <b>there</b>")));
    EXPECT_EQ(text->GetText(), "hi <b>there</b>");
    auto value = TypeRegistry::GetField(*text, "fontSize");
    ASSERT_TRUE(value.has_value());
    // As gives null when the value holds another type, so it is checked before being dereferenced.
    // The 14 is the default size, since nothing here sets it.
    ASSERT_NE(value->As<int>(), nullptr);
    EXPECT_EQ(*value->As<int>(), 14);
    EXPECT_EQ(TypeRegistry::Of(*text)->Name(), "Text");
}

}  // namespace
