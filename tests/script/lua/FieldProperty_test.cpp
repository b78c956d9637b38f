// Properties bound from a component type's reflection table (ClassBuilder::SerializedFields).
#include "script/lua/FieldProperty.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/template/RecordTraits.h"
#include "engine/template/TypeRegistry.h"
#include "script/ScriptHostFixture.h"
#include "script/lua/ApiDescription.h"
#include "script/lua/ClassBuilder.h"
#include "script/lua/ClassRegistry.h"

namespace {

// A record type that describes its own fields, used as the element of Gauge::stops to give the
// binder something it cannot turn into a script value.
struct Stop {
    std::string name;
    static void DescribeFields(engine::FieldBuilder<Stop, Stop>& f) { f.Field("name", &Stop::name); }
};

// The enumerators take the values 0, 1 and 2, and the EnumNames list in SetUp must use the same
// numbers. Scripts see the number, not the name: g.mode = 2 stores Mode::Fast.
enum class Mode { Off, Slow, Fast };

// Holds one member for each kind of field under test. A new member also needs a Field line in
// SetUp, and then an entry in the expected map of the last test or a place in the except list.
class Gauge final : public engine::Component {
public:
    const char* TypeName() const override { return "Gauge"; }
    bool on = false;
    int count = 0;
    float level = 0;
    std::string label;
    Mode mode = Mode::Off;
    engine::Vector3 offset;
    engine::Color tint;
    engine::ObjectRef<engine::GameObject> target;
    std::vector<int> steps;
    std::vector<Stop> stops;  // records: no script form
};

class FieldPropertyTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        // The names given here are the ones scripts use after the dot, and they appear in error
        // messages with the class in front, as in Gauge.count.
        engine::TypeRegistry::Register<Gauge>("Gauge")
            .Field("on", &Gauge::on)
            .Field("count", &Gauge::count)
            .Field("level", &Gauge::level)
            .Field("label", &Gauge::label)
            .Field("mode", &Gauge::mode, engine::EnumNames{{"Off", 0}, {"Slow", 1}, {"Fast", 2}})
            .Field("offset", &Gauge::offset)
            .Field("tint", &Gauge::tint)
            .Field("target", &Gauge::target)
            .Field("steps", &Gauge::steps)
            .Field("stops", &Gauge::stops);
        Start({{"Main", "function main() end"}});
    }
    // Binds Gauge from its reflection table, leaving out the fields named in except. Call it
    // before running a script that mentions Gauge. The returned reference is used after the local
    // builder is gone, so it must refer to data that the builder does not own.
    script::detail::ClassInfo& Bind(std::initializer_list<const char*> except) {
        auto b = script::ClassBuilder<Gauge, engine::Component>(L(), "Gauge");
        b.SerializedFields(except);
        return const_cast<script::detail::ClassInfo&>(b.Info());
    }
    // Looks the component up by object name, so the test's script must already have created
    // GameObject('G') with a Gauge on it.
    Gauge* Made() {
        return engine::GameObject::Find("G")->GetComponent<Gauge>();
    }
};

TEST_F(FieldPropertyTest, EveryFieldReadsAndWritesAsTemplatesLoadIt) {
    Bind({"stops"});
    // The variables are globals on purpose: the Eval and Run calls further down are separate
    // chunks and could not see locals.
    ASSERT_EQ(Run("go = GameObject('G'); other = GameObject('Other'); g = go:AddComponent(Gauge)\n"
                  "g.on = true; g.count = 7; g.level = 0.5; g.label = 'hp'; g.mode = 2\n"
                  "g.offset = Vector3(1, 2, 3); g.tint = Color(1, 0, 0, 1); g.target = other; g.steps = {4, 5, 6}"),
              "");
    Gauge* g = Made();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->on);
    EXPECT_EQ(g->count, 7);
    EXPECT_FLOAT_EQ(g->level, 0.5f);
    EXPECT_EQ(g->label, "hp");
    EXPECT_EQ(g->mode, Mode::Fast);
    EXPECT_FLOAT_EQ(g->offset.y, 2);
    EXPECT_FLOAT_EQ(g->tint.r, 1);
    EXPECT_EQ(g->target.Get(), engine::GameObject::Find("Other"));
    EXPECT_EQ(g->steps, (std::vector<int>{4, 5, 6}));

    // Changing the members from C++ and reading them in Lua shows that the property reads the live
    // object, not a value kept from the earlier write.
    g->count = 9;
    g->steps = {1};
    EXPECT_EQ(Eval("g.count").AsInt(), 9);
    // Lua counts from 1, so element 0 of the vector is g.steps[1]. With steps = {1} the length and
    // the first element join to "1:1".
    EXPECT_EQ(Eval("#g.steps .. ':' .. g.steps[1]").AsString(), "1:1");
    EXPECT_EQ(Eval("g.offset.z").AsNumber(), 3);
    EXPECT_TRUE(Eval("g.target == other").AsBool());
    ASSERT_EQ(Run("Object.DestroyImmediate(other)"), "");
    EXPECT_TRUE(Eval("g.target == nil").AsBool()) << "a destroyed reference reads as nil";
}

TEST_F(FieldPropertyTest, AValueOfTheWrongKindIsAScriptErrorNamingTheFieldAndKeepsTheOldValue) {
    Bind({"stops"});
    // Known starting values, so the checks after the loop can tell that the rejected assignments
    // changed nothing.
    ASSERT_EQ(Run("g = GameObject('G'):AddComponent(Gauge); g.count = 3; g.steps = {1}"), "");
    const struct {
        const char* code;
        const char* field;
    } cases[] = {{"g.count = 'many'", "Gauge.count"}, {"g.offset = 4", "Gauge.offset"},
                 {"g.steps = {1, 'x'}", "Gauge.steps"}, {"g.target = Vector3(0, 0, 0)", "Gauge.target"}};
    for (const auto& c : cases) {
        // Run gives "" on success, and searching that finds no field name, so an assignment that
        // is wrongly accepted fails here as well.
        std::string error = Run(c.code);
        EXPECT_NE(error.find(c.field), std::string::npos) << c.code << ": " << error;
    }
    EXPECT_EQ(Made()->count, 3);
    EXPECT_EQ(Made()->steps, (std::vector<int>{1}));
}

TEST_F(FieldPropertyTest, AFieldWithoutAScriptFormThatIsNotExceptedIsARegistrationError) {
    try {
        // Nothing is excepted, so binding reaches stops and must throw. FAIL is reached only if it
        // does not, and an exception other than std::logic_error passes the handler and fails the
        // test.
        Bind({});
        FAIL() << "a record list was bound";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("stops (list)"), std::string::npos) << e.what();
    }
}

TEST_F(FieldPropertyTest, AFieldBoundByHandFirstKeepsItsHandWrittenForm) {
    auto b = script::ClassBuilder<Gauge, engine::Component>(L(), "Gauge");
    // Order matters: the hand-written count is bound before SerializedFields. The getter
    // multiplies by 10, so a stored 2 reads as 20, whereas the reflected field would give 2 and
    // accept writes.
    b.ReadOnly("count", [](const Gauge& g) { return g.count * 10; }).SerializedFields({"stops"});
    ASSERT_EQ(Run("g = GameObject('G'):AddComponent(Gauge)"), "");
    Made()->count = 2;
    EXPECT_EQ(Eval("g.count").AsInt(), 20);
    EXPECT_NE(Run("g.count = 1").find("read-only"), std::string::npos);
}

TEST_F(FieldPropertyTest, TheRegistryDescribesEachFieldWithItsScriptType) {
    script::detail::ClassInfo& info = Bind({"stops"});
    script::ApiDescription api(L(), host::LuaMgr::Inst().scriptRuntime->Classes());
    std::map<std::string, std::string> types;
    for (const auto& m : info.members) {
        EXPECT_TRUE(m.readable && m.writable) << m.name;
        types[m.name] = api.PropertyType(m);
    }
    // The maps are compared whole, so an extra or absent member fails too. An enum is described as
    // a plain integer, an object reference is marked with ? because it can be nil, and stops is
    // missing because it was excepted.
    const std::map<std::string, std::string> expected = {
        {"on", "boolean"},  {"count", "integer"}, {"level", "number"},      {"label", "string"},
        {"mode", "integer"}, {"offset", "Vector3"}, {"tint", "Color"},      {"target", "GameObject?"},
        {"steps", "integer[]"}};
    EXPECT_EQ(types, expected);
}

}  // namespace
