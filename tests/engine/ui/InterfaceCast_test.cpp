#include "engine/ui/InterfaceCast.h"

#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

using InterfaceCastTest = uitest::UiTest;

// The remembered casts give what dynamic_cast gives, for every object of a type (each its own
// part), for types reaching the interface along different paths, and for types that are none.
TEST_F(InterfaceCastTest, AgreesWithDynamicCastForEveryObject) {
    std::vector<engine::Component*> components;
    for (int i = 0; i < 3; ++i) {
        components.push_back(MakeImage(CanvasObject(), "I" + std::to_string(i), {0, 0}, {10, 10}));
        components.push_back(components.back()->GetGameObject()->AddComponent<engine::ScrollRect>());
        components.push_back(MakeRect(CanvasObject(), "T" + std::to_string(i), {0, 0}, {10, 10})
                                 ->GetGameObject()->AddComponent<engine::Text>());
        components.push_back(components.back()->GetTransform());
    }
    for (int pass = 0; pass < 2; ++pass)  // the first pass learns, the second remembers
        for (engine::Component* c : components) {
            EXPECT_EQ(engine::As<engine::ILayoutElement>(c), dynamic_cast<engine::ILayoutElement*>(c)) << c->TypeName();
            EXPECT_EQ(engine::As<engine::ILayoutGroup>(c), dynamic_cast<engine::ILayoutGroup*>(c)) << c->TypeName();
            EXPECT_EQ(engine::As<engine::ICanvasRaycastFilter>(c), dynamic_cast<engine::ICanvasRaycastFilter*>(c))
                << c->TypeName();
            EXPECT_EQ(engine::As<engine::Graphic>(c), dynamic_cast<engine::Graphic*>(c)) << c->TypeName();
        }
    EXPECT_EQ(engine::As<engine::ILayoutElement>(nullptr), nullptr);
}

// FirstAs finds what GetComponent finds: the first match in component order, or none.
TEST_F(InterfaceCastTest, FirstAsFindsWhatGetComponentFinds) {
    engine::GameObject* go = MakeImage(CanvasObject(), "I", {0, 0}, {10, 10})->GetGameObject();
    go->AddComponent<engine::ScrollRect>();
    const auto& all = go->Components();
    EXPECT_EQ(engine::FirstAs<engine::Graphic>(all), go->GetComponent<engine::Graphic>());
    EXPECT_EQ(engine::FirstAs<engine::ILayoutElement>(all), go->GetComponent<engine::ILayoutElement>());
    EXPECT_EQ(engine::FirstAs<engine::ILayoutGroup>(all), go->GetComponent<engine::ILayoutGroup>());
    EXPECT_NE(engine::FirstAs<engine::ILayoutGroup>(all), nullptr);
    EXPECT_EQ(engine::FirstAs<engine::Text>(all), nullptr);
}

}  // namespace
