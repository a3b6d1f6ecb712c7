// Where the device's milliseconds come from. The device's tick counts the
// time the computer spends suspended, as a counter since power-on does, so a
// stopwatch or countdown left running over a closed lid shows the whole time.
// The X server stamps input with a clock that stops while suspended; a stamp
// becomes a tick through the offset between the two clocks when it is read.
#pragma once

#include <cstdint>

namespace tw {

class TickClocks {
public:
    virtual ~TickClocks() = default;
    // Milliseconds since boot, including time spent suspended.
    virtual int64_t bootMs() = 0;
    // Milliseconds of the monotonic clock, which stands still while the
    // computer is suspended; X servers stamp their events with it.
    virtual int64_t monotonicMs() = 0;
};

// The device's tick now.
int64_t tickNow(TickClocks& clocks);

// The tick at which an input stamped `stamp` by the X server arrived.
int64_t arrivalTick(TickClocks& clocks, uint64_t stamp);

// The same from both clocks read at one moment. The stamp is the monotonic
// clock in milliseconds cut to 32 bits: a stamp up to ten minutes old is
// placed that long before `bootNow`; any other stamp (from the future,
// another clock, a synthetic event without one) is taken as `bootNow`.
int64_t eventArrival(int64_t bootNow, int64_t monotonicNow, uint64_t stamp);

} // namespace tw
