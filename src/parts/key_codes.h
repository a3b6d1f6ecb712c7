// The device's command vocabulary: every key press, every click on a painted
// button and the startup's entry into the stored mode arrive as one of these
// codes. They are the virtual-key codes of the keys the device was designed
// for, so each code is the letter or digit of its key: the A button is the
// key B, the B button the key V.
#pragma once

#include <cstdint>
#include <optional>

namespace tw::Key {

inline constexpr int16_t SELECT = 'A';
inline constexpr int16_t START = 'S';
inline constexpr int16_t A = 'B';
inline constexpr int16_t B = 'V';
inline constexpr int16_t Centre = 'Z';
// Digits: the main row is '0'..'9', the keypad 96..105.
inline constexpr int16_t Digit0 = '0';
inline constexpr int16_t Keypad0 = 96;

constexpr int16_t digit(int d)
{
    return static_cast<int16_t>(Digit0 + d);
}
constexpr int16_t keypad(int d)
{
    return static_cast<int16_t>(Keypad0 + d);
}

// The device key a letter stands for, in either case, or nothing for the
// letters the device does not use. The one table of the device's letters:
// every keyboard reading finds its letters here.
constexpr std::optional<int16_t> ofLetter(char32_t letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter -= 'a' - 'A';
    for (const int16_t code : {SELECT, START, A, B, Centre}) {
        if (static_cast<char32_t>(code) == letter)
            return code;
    }
    return std::nullopt;
}

// The digit a code types, from either row, or nothing for other codes.
constexpr std::optional<int16_t> digitOf(int16_t code)
{
    if (code >= Digit0 && code <= Digit0 + 9)
        return static_cast<int16_t>(code - Digit0);
    if (code >= Keypad0 && code <= Keypad0 + 9)
        return static_cast<int16_t>(code - Keypad0);
    return std::nullopt;
}

} // namespace tw::Key
