#include "host/ticks.h"

namespace tw {

int64_t tickNow(TickClocks& clocks)
{
    return clocks.bootMs();
}

int64_t arrivalTick(TickClocks& clocks, uint64_t stamp)
{
    const int64_t boot = clocks.bootMs();
    return eventArrival(boot, clocks.monotonicMs(), stamp);
}

int64_t eventArrival(int64_t bootNow, int64_t monotonicNow, uint64_t stamp)
{
    // A program stopped in a debugger or swapped out for minutes still reads
    // its input at the stamps; an older stamp, or one from the future, is
    // not of this clock (0 is X's "no time"), and the input arrives now.
    constexpr uint32_t kMaxAge = 10 * 60 * 1000;
    // Unsigned 32-bit arithmetic: a stamp taken just before the low 32 bits
    // of the clock wrapped still has its small age.
    const uint32_t age = static_cast<uint32_t>(monotonicNow) - static_cast<uint32_t>(stamp);
    if (stamp == 0 || stamp > UINT32_MAX || age > kMaxAge)
        return bootNow;
    // The offset between the clocks is today's: a stamp from before a
    // suspend lands after it, never inside it.
    return bootNow - age;
}

} // namespace tw
