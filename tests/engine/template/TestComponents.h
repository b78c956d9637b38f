#pragma once
// Component types for the template tests, registered under test-only names so they never
// clash with the engine's own types.
#include <string>
#include <vector>

#include "engine/asset/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/template/FieldTable.h"

namespace gh::test {

// Records lifecycle calls as "<object>.<hook>" into one shared journal.
std::vector<std::string>& Journal();

class TestButton : public engine::Component {
public:
    bool interactable = true;
    const char* TypeName() const override { return "TestButton"; }

protected:
    void Awake() override { Journal().push_back(GetName() + ".Awake"); }
    void OnEnable() override { Journal().push_back(GetName() + ".OnEnable"); }
    void OnDisable() override { Journal().push_back(GetName() + ".OnDisable"); }
};

// A button subtype that is deliberately not registered: looked up as its base.
class UnregisteredButton final : public TestButton {};

class TestClip final : public engine::Asset {
public:
    using Asset::Asset;
    const char* TypeName() const override { return "TestClip"; }
};

enum class Mode { Off = 0, Slow = 1, Fast = 2 };

struct Binding {
    std::string name;
    engine::ObjectRef<engine::GameObject> target;
    int type = 0;
    static void DescribeFields(engine::FieldBuilder<Binding, Binding>& f);
};

class TestMover final : public engine::Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    engine::Vector2 offset;
    engine::Vector3 direction;
    engine::Color tint{1, 1, 1, 1};
    Mode mode = Mode::Off;
    engine::ObjectRef<engine::GameObject> target;
    engine::ObjectRef<TestButton> button;
    engine::ObjectRef<engine::Transform> anchor;
    std::shared_ptr<TestClip> clip;
    std::vector<std::string> tags;
    std::vector<engine::ObjectRef<engine::GameObject>> targets;
    std::vector<Binding> bindings;
    std::string notSerialized = "default";
    const char* TypeName() const override { return "TestMover"; }
};

// Registers the types above once (safe to call from every test).
void RegisterTestTypes();

}  // namespace gh::test
