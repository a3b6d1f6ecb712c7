// The computer's clocks as the device's tick source: CLOCK_BOOTTIME, which
// counts the time spent suspended, and CLOCK_MONOTONIC, which stamps the X
// server's and the kernel's input events.
#pragma once

#include <cstdint>

#include "host/ticks.h"

namespace tw {

TickClocks& systemClocks();

// The device's tick now, from the system clocks.
inline int64_t tickNow()
{
    return tickNow(systemClocks());
}

} // namespace tw
