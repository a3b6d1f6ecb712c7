// A timer control of the device: stopped with interval 0, ticking every
// 450 ms otherwise. It only keeps its due time; the device's scheduler calls
// the tick handler when that time is reached.
#pragma once

#include <cstdint>

namespace tw {

class BlinkTimer {
public:
    static constexpr int16_t kBlinkMs = 450;

    int16_t Interval() const { return m_interval; }
    // Starting (or restarting) counts the first tick from `now`.
    void setInterval(int16_t interval, int64_t now)
    {
        m_interval = interval;
        m_due = now + interval;
    }
    bool running() const { return m_interval != 0; }
    int64_t due() const { return m_due; }
    // The tick at due() was delivered; the next one is one interval later.
    void ticked() { m_due += m_interval; }

private:
    int16_t m_interval = 0;
    int64_t m_due = 0;
};

} // namespace tw
