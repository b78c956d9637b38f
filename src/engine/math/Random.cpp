/*
 * Keeps one generator and its seed in a function-local state that every draw advances, so the
 * order and number of draws decide later results. Until InitState is called, the default seed
 * applies.
 */
#include "engine/math/Random.h"

#include <random>

namespace engine {
namespace {

struct State {
    std::uint32_t seed = Random::kDefaultSeed;
    std::mt19937 generator{Random::kDefaultSeed};
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Current().seed = seed;
    Current().generator.seed(seed);
}

std::uint32_t Random::Seed() { return Current().seed; }

float Random::Value() {
    // The whole 32-bit output over its maximum: both 0 and 1 can come out.
    const double u = static_cast<double>(Current().generator()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(u);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, because the distance between two ints can exceed the int range.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do {
        // For span 10 the limit is 4294967290, so the six highest outputs are redrawn; one call
        // may therefore consume several outputs.
        draw = Current().generator();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

}  // namespace engine
