#include "platform/std_random.h"

#include <chrono>

namespace tw {

StdRandom::StdRandom()
{
    reseed();
}

StdRandom::StdRandom(uint64_t seed) : m_engine(seed) {}

void StdRandom::reseed()
{
    // random_device may be a deterministic stub on odd platforms; mixing in
    // the clock still gives every spin a different seed there.
    std::random_device device;
    const uint64_t entropy = (uint64_t{device()} << 32) ^ device();
    const auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    m_engine.seed(entropy ^ ticks);
}

double StdRandom::next()
{
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

} // namespace tw
