#include "host/ticks.h"

#include <algorithm>

namespace tw {

int64_t tickNow(TickClocks& clocks)
{
    return clocks.bootMs();
}

void ServerClock::learn(int64_t readAt, uint64_t stamp)
{
    if (stamp == 0 || stamp > UINT32_MAX)
        return;
    m_samples[static_cast<size_t>(m_next)] = static_cast<uint32_t>(readAt) - static_cast<uint32_t>(stamp);
    m_next = (m_next + 1) % kSamples;
    m_count = m_count < kSamples ? m_count + 1 : kSamples;
}

std::optional<uint32_t> ServerClock::behind() const
{
    if (m_count == 0)
        return std::nullopt;
    // The least delay, compared as differences so that an offset across the
    // 32-bit wrap still compares right.
    uint32_t best = m_samples[0];
    for (int i = 1; i < m_count; ++i) {
        const uint32_t s = m_samples[static_cast<size_t>(i)];
        if (static_cast<int32_t>(s - best) < 0)
            best = s;
    }
    return best;
}

int64_t arrivalTick(TickClocks& clocks, uint64_t stamp, const ServerClock& server)
{
    const int64_t boot = clocks.bootMs();
    const std::optional<uint32_t> behind = server.behind();
    if (!behind)
        return boot;
    return eventArrival(boot, clocks.monotonicMs(), stamp, *behind);
}

int64_t arrivalTick(TickClocks& clocks, uint64_t stamp)
{
    const int64_t boot = clocks.bootMs();
    return eventArrival(boot, clocks.monotonicMs(), stamp);
}

int64_t eventArrival(int64_t bootNow, int64_t monotonicNow, uint64_t stamp, uint32_t serverBehind)
{
    // A program stopped in a debugger or swapped out for minutes still reads
    // its input at the stamps; a stamp from the future is not of this clock
    // (0 is X's "no time"), and the input arrives now.
    if (stamp == 0 || stamp > UINT32_MAX)
        return bootNow;
    // 32-bit arithmetic: a stamp taken just before the low 32 bits of the
    // clock wrapped still has its small age.
    const uint32_t serverNow = static_cast<uint32_t>(monotonicNow) - serverBehind;
    const auto age = static_cast<int32_t>(serverNow - static_cast<uint32_t>(stamp));
    if (age < 0)
        return bootNow;
    // Older than the device keeps: as old as it keeps, so that it still
    // lands before every younger stamp read after the same hold-up.
    // The offset between the clocks is today's: a stamp from before a
    // suspend lands after it, never inside it.
    return bootNow - std::min<int64_t>(age, kLongestStampAgeMs);
}

} // namespace tw
