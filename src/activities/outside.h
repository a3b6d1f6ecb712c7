// What the device last read from outside, kept in its state so that a replay
// reads nothing from outside: the wall clock and the local time of day as
// read at a tick, and the best score the settings held. The device reads
// them afresh at each input or advance that is not played again.
#pragma once

#include <cstdint>
#include <optional>

#include "host/host.h"

namespace tw {

struct Outside {
    static constexpr int64_t kDayMs = 86'400'000;

    // The tick at which the clocks were read.
    int64_t tick = 0;
    // The wall clock then, ms since 1970-01-01 UTC; 0 when the host keeps no history.
    int64_t wallMs = 0;
    // The local time of day then, in ms since midnight.
    int64_t msOfDay = 0;
    // The best score the settings held when last read; nothing: its text did
    // not convert, and the best in memory stands.
    std::optional<int16_t> storedBest;

    int64_t wallAt(int64_t t) const { return wallMs == 0 ? 0 : wallMs + (t - tick); }
    TimeOfDay timeOfDayAt(int64_t t) const
    {
        const int64_t ms = ((msOfDay + (t - tick)) % kDayMs + kDayMs) % kDayMs;
        TimeOfDay d;
        d.hour = static_cast<int>(ms / 3'600'000);
        d.minute = static_cast<int>(ms / 60'000 % 60);
        d.second = static_cast<int>(ms / 1000 % 60);
        d.msToNextSecond = static_cast<int>(1000 - ms % 1000);
        return d;
    }
    void readClocks(int64_t at, const TimeOfDay& local, int64_t wall)
    {
        tick = at;
        wallMs = wall;
        msOfDay = ((local.hour * 60LL + local.minute) * 60 + local.second) * 1000 + (1000 - local.msToNextSecond);
    }
};

} // namespace tw
