// Splits a millisecond count into tens of minutes, minutes, tens of seconds,
// seconds, tenths and hundredths by repeated subtraction; the last 0-9 ms are
// dropped. Shared by the stopwatch and the TYPE result.
#pragma once

#include <array>
#include <cstdint>

namespace tw {

struct TimeDigits {
    int tenMinutes = 0;
    int minutes = 0;
    int tenSeconds = 0;
    int seconds = 0;
    int tenths = 0;
    int hundredths = 0;
};

// A negative count gives all zeros.
TimeDigits splitMilliseconds(int64_t ms);

} // namespace tw
