// Qt keys as the device receives them where no keyboard layout is read.
#include "platform/input/input_mapping.h"

#include "parts/key_codes.h"

#include <Qt>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

struct KeyCase {
    int qtKey;
    bool keypad;
    std::optional<int16_t> code;
};

TEST(KeyMapping, DeviceKeysAndNothingElse)
{
    const KeyCase cases[] = {
        {Qt::Key_A, false, tw::Key::SELECT},
        {Qt::Key_S, false, tw::Key::START},
        {Qt::Key_B, false, tw::Key::A},
        {Qt::Key_V, false, tw::Key::B},
        {Qt::Key_Z, false, tw::Key::Centre},
        // Letters stay letters on the keypad flag (some layouts set it oddly).
        {Qt::Key_B, true, tw::Key::A},
        {Qt::Key_0, false, tw::Key::digit(0)},
        {Qt::Key_5, false, tw::Key::digit(5)},
        {Qt::Key_9, false, tw::Key::digit(9)},
        {Qt::Key_0, true, tw::Key::keypad(0)},
        {Qt::Key_5, true, tw::Key::keypad(5)},
        {Qt::Key_9, true, tw::Key::keypad(9)},
        // Neighbours of the mapped ranges and keys the device does not know.
        {Qt::Key_C, false, std::nullopt},
        {Qt::Key_Y, false, std::nullopt},
        {Qt::Key_Slash, false, std::nullopt},
        {Qt::Key_Colon, false, std::nullopt},
        {Qt::Key_Space, false, std::nullopt},
        {Qt::Key_Return, false, std::nullopt},
        {Qt::Key_Shift, false, std::nullopt},
        {Qt::Key_Escape, false, std::nullopt},
        {Qt::Key_F1, false, std::nullopt},
        {Qt::Key_Enter, true, std::nullopt},
        {Qt::Key_Exclam, false, std::nullopt}, // Shift+1 on a US layout
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(tw::deviceKeyCode(c.qtKey, c.keypad), c.code)
            << "Qt key 0x" << std::hex << c.qtKey << (c.keypad ? " (keypad)" : "");
}

} // namespace
