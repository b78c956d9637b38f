/*
 * Exercises the registry's two uses: finding the type record for a name or an object, and reading
 * and writing component fields by name. Values travel as FieldValue, so the tests set one, read it
 * back and compare kind and content, or expect a FieldError and an unchanged field. The components
 * live on objects created in the fixture's engine, and the field names are those registered by
 * RegisterTestTypes.
 */
#include "engine/template/TypeRegistry.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Destroy.h"
#include "engine/core/RectTransform.h"

using namespace engine;
using gh::test::TestButton;
using gh::test::TestMover;

namespace {

class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { gh::test::RegisterTestTypes(); }
    gh::test::LogCapture log;
    Engine engine;
};

TEST_F(TypeRegistryTest, FindsTypesByNameAndByObject) {
    const TypeInfo* mover = TypeRegistry::Find("TestMover");
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->CanCreate());
    EXPECT_EQ(TypeRegistry::Find("NoSuchType"), nullptr);

    GameObject* go = GameObject::Create("g");
    auto* m = go->AddComponent<TestMover>();
    // Looking up by object gives the very same record as looking up by name, so records can be
    // compared by pointer.
    EXPECT_EQ(TypeRegistry::Of(*m), mover);
    // Transforms are known but made by the engine, never from a factory.
    const TypeInfo* t = TypeRegistry::Of(*go->GetTransform());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "Transform");
    EXPECT_FALSE(t->CanCreate());
    // An unregistered subclass answers as its nearest registered base.
    auto* sub = go->AddComponent<gh::test::UnregisteredButton>();
    ASSERT_NE(TypeRegistry::Of(*sub), nullptr);
    EXPECT_EQ(TypeRegistry::Of(*sub)->Name(), "TestButton");
}

TEST_F(TypeRegistryTest, GetAndSetEveryValueKindByName) {
    GameObject* go = GameObject::Create("g");
    auto* m = go->AddComponent<TestMover>();
    struct Case {
        const char* field;
        FieldValue value;
    };
    // The enum is given as the number 2, because an enum field reads back as an int even though it
    // can also be set by name.
    const Case cases[] = {
        {"speed", 2.5f},
        {"count", 7},
        {"flag", true},
        {"label", std::string("hello")},
        {"offset", Vector2{1, 2}},
        {"direction", Vector3{1, 2, 3}},
        {"tint", Color{0.5f, 0.25f, 0, 1}},
        {"mode", 2},
        {"tags", FieldList{std::string("a"), std::string("b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TypeRegistry::SetField(*m, c.field, c.value);
        auto back = TypeRegistry::GetField(*m, c.field);
        ASSERT_TRUE(back.has_value());
        // Compares the kind held, so that a 7 coming back as a float would fail even though the
        // number is equal.
        EXPECT_EQ(back->index(), c.value.index());
        // The casts select the comparison of the underlying variant.
        EXPECT_EQ(static_cast<const FieldVariant&>(*back), static_cast<const FieldVariant&>(c.value));
    }
    EXPECT_EQ(m->mode, gh::test::Mode::Fast);
    TypeRegistry::SetField(*m, "mode", std::string("Slow"));
    EXPECT_EQ(m->mode, gh::test::Mode::Slow);
    // An int is accepted where a float is stored.
    TypeRegistry::SetField(*m, "speed", 3);
    EXPECT_FLOAT_EQ(m->speed, 3.0f);
}

TEST_F(TypeRegistryTest, SetRejectsWrongKindsAndUnknownFields) {
    GameObject* go = GameObject::Create("g");
    auto* m = go->AddComponent<TestMover>();
    auto* other = GameObject::Create("other");
    struct Case {
        const char* field;
        FieldValue value;
        const char* message;
    };
    // Each message is a piece of text the error must contain: the expected kind, the bad enum name
    // or the unknown field. Conversion is narrow: an int is accepted for a float field, but not
    // for a bool, nor a float for a string.
    const Case cases[] = {
        {"speed", std::string("fast"), "float"},
        {"flag", 1, "bool"},
        {"label", 3.0f, "string"},
        {"mode", std::string("Warp"), "Warp"},
        {"button", static_cast<Object*>(other), "TestButton"},  // a GameObject is no TestButton
        {"target", static_cast<Object*>(m), "GameObject"},       // a component is no GameObject
        {"missing", 1, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            TypeRegistry::SetField(*m, c.field, c.value);
            // Reached only if the set did not throw. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(TypeRegistry::GetField(*m, "missing").has_value());
    // A real member of the class, but not a registered field, so it is reported just like a name
    // that does not exist.
    EXPECT_FALSE(TypeRegistry::GetField(*m, "notSerialized").has_value());
    EXPECT_FLOAT_EQ(m->speed, 1.0f);  // failed sets changed nothing
}

TEST_F(TypeRegistryTest, ObjectReferencesReadBackAsObjectsAndTestMissingAfterDestroy) {
    GameObject* go = GameObject::Create("g");
    auto* m = go->AddComponent<TestMover>();
    auto* b = go->AddComponent<TestButton>();
    // Object references travel as Object* whatever the field's own type is, hence the upcast here
    // and the As<Object*> when reading.
    TypeRegistry::SetField(*m, "button", static_cast<Object*>(b));
    TypeRegistry::SetField(*m, "target", static_cast<Object*>(go));
    EXPECT_EQ(*TypeRegistry::GetField(*m, "button")->As<Object*>(), b);
    EXPECT_EQ(*TypeRegistry::GetField(*m, "target")->As<Object*>(), go);
    Destroy(b);
    // The field reads as null straight after Destroy, with no frame in between.
    EXPECT_EQ(*TypeRegistry::GetField(*m, "button")->As<Object*>(), nullptr);
}

TEST_F(TypeRegistryTest, RecordsReadAndWriteMemberwise) {
    GameObject* go = GameObject::Create("g");
    auto* m = go->AddComponent<TestMover>();
    // The members are listed in another order than they were registered in, with type before
    // target, so they have to be matched by name.
    FieldRecord rec{{"name", std::string("ok")}, {"type", 3}, {"target", static_cast<Object*>(go)}};
    TypeRegistry::SetField(*m, "bindings", FieldList{rec});
    ASSERT_EQ(m->bindings.size(), 1u);
    EXPECT_EQ(m->bindings[0].name, "ok");
    EXPECT_EQ(m->bindings[0].type, 3);
    EXPECT_EQ(m->bindings[0].target.Get(), go);
    // Kept in a local because As returns pointers into the value, and r below is used after the
    // call.
    FieldValue back = *TypeRegistry::GetField(*m, "bindings");
    ASSERT_TRUE(back.Is<FieldList>());
    const FieldRecord* r = back.As<FieldList>()->at(0).As<FieldRecord>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->at(0).first, "name");
    // An unknown member inside a record is refused like an unknown field on a component.
    EXPECT_THROW(TypeRegistry::SetField(*m, "bindings", FieldList{FieldRecord{{"nope", 1}}}), FieldError);
}

TEST_F(TypeRegistryTest, RectTransformFieldsAreReachable) {
    // The second argument gives the object a RectTransform, which the next line depends on.
    GameObject* go = GameObject::Create("ui", true);
    RectTransform* rt = go->GetRectTransform();
    TypeRegistry::SetField(*rt, "sizeDelta", Vector2{300, 40});
    // Here the field name differs from the accessor: "scale" sets the local scale, which is read
    // back through GetLocalScale, while sizeDelta is a plain member.
    TypeRegistry::SetField(*rt, "scale", Vector3{2, 2, 2});
    EXPECT_EQ(rt->sizeDelta, (Vector2{300, 40}));
    EXPECT_EQ(rt->GetLocalScale(), (Vector3{2, 2, 2}));
}

}  // namespace
