/*
 * Maps fixed Qt letters and digits to device keys, places 32-bit X11 event stamps on the
 * millisecond monotonic clock, and reads that clock.
 */
#include "platform/input_mapping.h"

#include <Qt>

#include <ctime>

#include "input/key_codes.h"

namespace tw {

std::optional<int16_t> deviceKeyCode(int qtKey, bool keypad)
{
    switch (qtKey) {
    case Qt::Key_A: return Key::SELECT;
    case Qt::Key_S: return Key::START;
    case Qt::Key_B: return Key::A;
    case Qt::Key_V: return Key::B;
    case Qt::Key_Z: return Key::Centre;
    default: break;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? Key::keypad(qtKey - Qt::Key_0) : Key::digit(qtKey - Qt::Key_0);
    return std::nullopt;
}

int64_t eventArrival(int64_t now, uint64_t eventTimestamp)
{
    constexpr uint32_t kMaxAge = 2000;
    // Unsigned 32-bit subtraction survives wraparound: now 4294967400 cuts to 104, a stamp of
    // 4294967200 gives age 200, and the result is now minus 200.
    const uint32_t age = static_cast<uint32_t>(now) - static_cast<uint32_t>(eventTimestamp);
    // A stamp later than now wraps to a huge age and falls back to now.
    if (eventTimestamp > UINT32_MAX || age > kMaxAge)
        return now;
    return now - age;
}

int64_t monotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

} // namespace tw
