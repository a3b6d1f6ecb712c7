/*
 * Reads the boot-time and monotonic clocks in milliseconds behind TickClocks; systemClocks hands
 * out one shared instance.
 */
#include "platform/input/system_clocks.h"

#include <ctime>

namespace tw {

namespace {

int64_t readMs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    // For example, 5 s and 250000000 ns gives 5250 ms.
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

class SystemClocks : public TickClocks {
public:
    int64_t bootMs() override { return readMs(CLOCK_BOOTTIME); }
    int64_t monotonicMs() override { return readMs(CLOCK_MONOTONIC); }
};

} // namespace

TickClocks& systemClocks()
{
    static SystemClocks clocks;
    return clocks;
}

} // namespace tw
