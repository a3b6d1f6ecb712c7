#include "platform/input_mapping.h"

#include <Qt>

#include <ctime>

namespace tw {

std::optional<int16_t> deviceKeyCode(int qtKey, bool keypad)
{
    switch (qtKey) {
    case Qt::Key_A: return int16_t{65};
    case Qt::Key_S: return int16_t{83};
    case Qt::Key_B: return int16_t{66};
    case Qt::Key_V: return int16_t{86};
    case Qt::Key_Z: return int16_t{90};
    default: break;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<int16_t>((keypad ? 96 : 48) + (qtKey - Qt::Key_0));
    return std::nullopt;
}

int64_t eventArrival(int64_t now, uint64_t eventTimestamp)
{
    constexpr uint32_t kMaxAge = 2000;
    const uint32_t age = static_cast<uint32_t>(now) - static_cast<uint32_t>(eventTimestamp);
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
