// Pure translations from what the windowing system delivers to what the
// device understands: key codes and event arrival times.
#pragma once

#include <cstdint>
#include <optional>

namespace tw {

// The device key code for a Qt key (Qt::Key value), or nullopt for keys the
// device ignores. Letters arrive as the same Qt key whatever Shift, Caps Lock,
// Ctrl or Alt do; digits from the keypad have codes of their own.
std::optional<int16_t> deviceKeyCode(int qtKey, bool keypad);

// The tick at which an input arrived. X11 stamps events with the server time,
// which on Linux is the monotonic clock in milliseconds cut to 32 bits; an
// event stamped up to two seconds before `now` is placed at that moment, any
// other stamp (another clock, a synthetic event) is taken as `now`.
int64_t eventArrival(int64_t now, uint64_t eventTimestamp);

// Milliseconds of the monotonic clock, the time base of the device.
int64_t monotonicNow();

} // namespace tw
