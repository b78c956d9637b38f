#pragma once
// Shared fixture for the world tests: an Engine on the virtual clock with a frame length that
// is exact in binary (1/8 s), so time thresholds can be tested on the boundary, plus a log
// capture and a default screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "support/LogCapture.h"

namespace worldtest {

inline engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.virtualClock = true;
    o.frameTime = 0.125;
    o.fixedDeltaTime = 0.125;
    return o;
}

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : engine(Options()) { engine::Screen::Reset(); }
    ~WorldTest() override { engine::Screen::Reset(); }

    static constexpr double kFrame = 0.125;

    // Runs whole frames covering `seconds` of game time.
    void Run(double seconds) { engine.RunFor(seconds); }

    gh::test::LogCapture log;
    engine::Engine engine;
};

}  // namespace worldtest
