#pragma once
// Shared fixtures for the engine core tests: a component that journals its callbacks and a
// fixture that owns an Engine and a log capture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/LogCapture.h"

namespace coretest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Journals "tag:Hook" for every callback; per-hook actions let a test act from inside one.
class Probe : public engine::Component {
public:
    explicit Probe(std::string tag = "P", bool perFrame = false) : tag(std::move(tag)), perFrame(perFrame) {}
    const char* TypeName() const override { return "Probe"; }

    std::string tag;
    bool perFrame;
    std::function<void(Probe*)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    int updates = 0, lateUpdates = 0, fixedUpdates = 0;

    using engine::Component::FixedUpdate;  // exposed for tests that call hooks directly

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override {
        ++updates;
        if (perFrame) Note("Update", onUpdate);
        else if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override {
        ++lateUpdates;
        if (perFrame) Note("LateUpdate", nullptr);
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        if (perFrame) Note("FixedUpdate", nullptr);
    }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationFocus(bool f) override { Journal().push_back(tag + ":Focus" + (f ? "1" : "0")); }
    void OnApplicationPause(bool p) override { Journal().push_back(tag + ":Pause" + (p ? "1" : "0")); }

private:
    void Note(const char* hook, const std::function<void(Probe*)>& action) {
        Journal().push_back(tag + ":" + hook);
        if (action) action(this);
    }
};

// A component with no hooks of its own.
class Plain : public engine::Component {
public:
    const char* TypeName() const override { return "Plain"; }
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() { Journal().clear(); }
    ~CoreTest() override { Journal().clear(); }

    // Journal entries since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Journal());
        return out;
    }

    gh::test::LogCapture log;
    engine::Engine engine;
};

}  // namespace coretest
