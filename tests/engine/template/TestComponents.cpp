/*
 * Makes the test components usable from JSON and by field name, and holds the journal that their
 * hooks write to. RegisterTestTypes must run before a template naming these types is loaded;
 * repeated calls return at once.
 */
#include "TestComponents.h"

#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"

namespace gh::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The order here is also the order in which a record reads back, so "name" comes first.
void Binding::DescribeFields(engine::FieldBuilder<Binding, Binding>& f) {
    f.Field("name", &Binding::name).Field("target", &Binding::target).Field("type", &Binding::type);
}

void RegisterTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    using engine::TypeRegistry;
    engine::Template::RegisterAssetType();
    // Lets the mode be set by name as well as by number, so "Slow" stores 1. The numbers must
    // match the Mode enum.
    static const engine::EnumNames kModes = {{"Off", 0}, {"Slow", 1}, {"Fast", 2}};
    TypeRegistry::Register<TestButton>("TestButton").Field("interactable", &TestButton::interactable);
    // The member notSerialized is left out on purpose: tests rely on it being neither copied nor
    // reachable by name.
    TypeRegistry::Register<TestMover>("TestMover")
        .Field("speed", &TestMover::speed)
        .Field("count", &TestMover::count)
        .Field("flag", &TestMover::flag)
        .Field("label", &TestMover::label)
        .Field("offset", &TestMover::offset)
        .Field("direction", &TestMover::direction)
        .Field("tint", &TestMover::tint)
        .Field("mode", &TestMover::mode, kModes)
        .Field("target", &TestMover::target)
        .Field("button", &TestMover::button)
        .Field("anchor", &TestMover::anchor)
        .Field("clip", &TestMover::clip)
        .Field("tags", &TestMover::tags)
        .Field("targets", &TestMover::targets)
        .Field("bindings", &TestMover::bindings);
}

}  // namespace gh::test
