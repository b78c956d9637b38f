/*
 * Checks that the engine's random source repeats from a seed, keeps to its ranges and gets a known
 * seed whenever an Engine is built. The generator is static state shared by all these tests, so
 * each one sets the seed before it draws.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Engine.h"

using engine::Random;

namespace {

std::vector<float> Draw(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Value());
    return out;
}

}  // namespace

TEST(Random, ASeedRepeatsItsSequence) {
    Random::InitState(1234);
    EXPECT_EQ(Random::Seed(), 1234u);
    const std::vector<float> first = Draw(50);
    Random::InitState(1234);
    EXPECT_EQ(Draw(50), first);
    Random::InitState(1235);
    EXPECT_NE(Draw(50), first);
}

TEST(Random, ValuesAndRangesStayInTheirBounds) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float f = Random::Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        // The int overload leaves its max out, while the float one above may reach it.
        const int k = Random::Range(-3, 3);
        EXPECT_GE(k, -3);
        EXPECT_LT(k, 3);
        seen.insert(k);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));  // every value comes up, max never
    EXPECT_EQ(Random::Range(5, 5), 5);
    // With min at or above max the int overload gives back min.
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The float overload takes its ends in either order and stays between them.
    const float reversed = Random::Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(Random, AnEngineOnTheVirtualClockStartsFromAFixedSeedOrTheOneItIsGiven) {
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        Random::InitState(99);  // whatever came before
        // Seed 99 is still in force here, so the check below passes only if building the Engine
        // reseeds.
        engine::Engine e;
        EXPECT_EQ(Random::Seed(), Random::kDefaultSeed);
        if (run == 0) first = Draw(10);
        else EXPECT_EQ(Draw(10), first);
    }
    engine::EngineOptions options;
    options.randomSeed = 77;
    engine::Engine seeded(options);
    EXPECT_EQ(Random::Seed(), 77u);
}
