// Pure translations from what the windowing system delivers to what the
// device understands, and the system's clocks.
#pragma once

#include <cstdint>
#include <optional>

#include "host/ticks.h"

namespace tw {

// The device key code for a Qt key (Qt::Key value), or nullopt for keys the
// device ignores. Used where no keyboard layout can be read (platforms other
// than X11): letters arrive as the same Qt key whatever Shift, Caps Lock,
// Ctrl or Alt do; digits from the keypad have codes of their own.
std::optional<int16_t> deviceKeyCode(int qtKey, bool keypad);

// CLOCK_BOOTTIME and CLOCK_MONOTONIC.
TickClocks& systemClocks();

// The device's tick now, from the system clocks.
inline int64_t tickNow()
{
    return tickNow(systemClocks());
}

} // namespace tw
