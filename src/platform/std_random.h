// Random numbers for the slot machine and the typing race: a 64-bit Mersenne
// Twister, reseeded from the system's entropy at every spin and game.
#pragma once

#include <cstdint>
#include <random>

#include "host/host.h"

namespace tw {

class StdRandom : public RandomSource {
public:
    // Starts from an unpredictable seed, as reseed() does.
    StdRandom();
    // Starts from a known seed, so a run can be repeated.
    explicit StdRandom(uint64_t seed);

    void reseed() override;
    // Uniform in [0, 1): the top 53 bits of one draw, so 1.0 can never come out.
    double next() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace tw
