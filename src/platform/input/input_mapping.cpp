/*
 * Maps Qt letter and digit keys to device key codes when no keyboard layout is available; keypad
 * digits get their own codes, and other keys get none.
 */
#include "platform/input/input_mapping.h"

#include <Qt>

#include "parts/key_codes.h"

namespace tw {

std::optional<int16_t> deviceKeyCode(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return Key::ofLetter(static_cast<char32_t>('A' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? Key::keypad(qtKey - Qt::Key_0) : Key::digit(qtKey - Qt::Key_0);
    return std::nullopt;
}

} // namespace tw
