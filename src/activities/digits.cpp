#include "activities/digits.h"

namespace tw {

TimeDigits splitMilliseconds(int64_t ms)
{
    TimeDigits d;
    int* const fields[] = {&d.tenMinutes, &d.minutes, &d.tenSeconds, &d.seconds, &d.tenths, &d.hundredths};
    constexpr int64_t units[] = {600000, 60000, 10000, 1000, 100, 10};
    for (int i = 0; i < 6; ++i) {
        // Division gives the count the repeated subtraction would reach.
        if (ms >= units[i]) {
            *fields[i] = static_cast<int>(ms / units[i]);
            ms %= units[i];
        }
    }
    return d;
}

} // namespace tw
