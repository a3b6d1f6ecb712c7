// Keys and event times as the device receives them.
#include "platform/input_mapping.h"

#include "input/key_codes.h"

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

struct TimeCase {
    const char* what;
    int64_t now;
    uint64_t stamp;
    int64_t arrival;
};

TEST(EventArrival, ServerStampsWithinTwoSecondsAreUsed)
{
    constexpr int64_t big = 0x1'2345'6789; // past 32 bits: the stamp is truncated
    const auto low = static_cast<uint32_t>(big);
    // A tick just after the low 32 bits wrapped to zero.
    constexpr int64_t wrapped = 0x5'0000'0010;
    const TimeCase cases[] = {
        {"same millisecond", 5000, 5000, 5000},
        {"15 ms ago", 5000, 4985, 4985},
        {"two seconds ago", 5000, 3000, 3000},
        {"just over two seconds ago", 5000, 2999, 5000},
        {"from the future", 5000, 5001, 5000},
        {"truncated tick", big, low - 40, big - 40},
        {"stamp from before the wrap", wrapped, 0xFFFF'FFF0u, wrapped - 0x20},
        {"stamp after the wrap", wrapped, 0x8, wrapped - 0x8},
        {"synthetic event without stamp", big, 0, big},
        {"stamp wider than 32 bits", 5000, 0x1'0000'0000u + 4990, 5000},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(tw::eventArrival(c.now, c.stamp), c.arrival) << c.what;
}

TEST(EventArrival, MonotonicNowNeverGoesBack)
{
    int64_t last = tw::monotonicNow();
    for (int i = 0; i < 1000; ++i) {
        const int64_t t = tw::monotonicNow();
        ASSERT_GE(t, last);
        last = t;
    }
}

} // namespace
