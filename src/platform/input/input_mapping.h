// Qt keys as the device's keys, where no keyboard layout can be read.
#pragma once

#include <cstdint>
#include <optional>

namespace tw {

// The device key code for a Qt key (Qt::Key value), or nullopt for keys the
// device ignores. Used where no keyboard layout can be read (platforms other
// than X11): letters arrive as the same Qt key whatever Shift, Caps Lock,
// Ctrl or Alt do; digits from the keypad have codes of their own.
std::optional<int16_t> deviceKeyCode(int qtKey, bool keypad);

} // namespace tw
