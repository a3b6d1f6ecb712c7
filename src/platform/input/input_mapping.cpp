#include "platform/input/input_mapping.h"

#include <Qt>

#include <ctime>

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

namespace {

int64_t readMs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

class SystemClocks : public TickClocks {
public:
    int64_t bootMs() override { return readMs(CLOCK_BOOTTIME); }
    int64_t monotonicMs() override { return readMs(CLOCK_MONOTONIC); }
};

} // namespace

TickClocks& systemClocks()
{
    static SystemClocks clocks;
    return clocks;
}

} // namespace tw
