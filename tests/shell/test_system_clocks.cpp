// The computer's clocks as the device's tick source.
#include "platform/input/system_clocks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SystemClocks, TheTickNeverGoesBackAndCountsFromTheBootClock)
{
    tw::TickClocks& clocks = tw::systemClocks();
    int64_t last = tw::tickNow();
    for (int i = 0; i < 1000; ++i) {
        const int64_t t = tw::tickNow();
        ASSERT_GE(t, last);
        last = t;
    }
    // The boot clock has counted every suspend the monotonic one skipped.
    EXPECT_GE(clocks.bootMs(), clocks.monotonicMs());
}

} // namespace
