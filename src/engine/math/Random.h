#pragma once
// Random: the process-wide uniform random source that engine code, host components and scripts
// draw from. One 32-bit Mersenne Twister; the same seed gives the same sequence in every
// process, so a run on the virtual clock repeats exactly.
//
// Seeding: the Engine seeds it when it is made (EngineOptions::randomSeed, or a fixed seed under
// the virtual clock and the system's entropy on the real one); InitState reseeds at any time.
// Threading: main thread only.
#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    // Restarts the sequence from `seed`.
    static void InitState(std::uint32_t seed);
    // The seed of the current sequence.
    static std::uint32_t Seed();

    // A number in [0, 1], both ends included.
    static float Value();
    // A number in [min, max], both ends included (min and max may come in either order).
    static float Range(float min, float max);
    // An integer in [min, max): max excluded; min when max <= min.
    static int Range(int min, int max);
};

}  // namespace engine
