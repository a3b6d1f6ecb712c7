// The four clock kinds chosen from the menu; the clock reads ClockType.
#pragma once

#include <cstdint>

#include "parts/menu.h"

namespace tw {

// ClockType; the value is the one stored as "TIME".
enum class ClockKind : int16_t { CLOCK_24 = 0, CLOCK_12 = 1, CLOCK_24_ABOUT = 2, CLOCK_12_ABOUT = 3 };

// The 12-hour kinds show 0 to 11; the about kinds only the half hour.
constexpr bool twelveHour(ClockKind k)
{
    return k == ClockKind::CLOCK_12 || k == ClockKind::CLOCK_12_ABOUT;
}
constexpr bool about(ClockKind k)
{
    return k == ClockKind::CLOCK_24_ABOUT || k == ClockKind::CLOCK_12_ABOUT;
}

class ClockKinds {
public:
    ClockKinds(ClockKind& clockType, Menu& menu) : m_clockType(clockType), m_menu(menu) {}
    void select(ClockKind kind);
    void CLOCK_24_Click() { select(ClockKind::CLOCK_24); }
    void CLOCK_12_Click() { select(ClockKind::CLOCK_12); }
    void CLOCK_24_ABOUT_Click() { select(ClockKind::CLOCK_24_ABOUT); }
    void CLOCK_12_ABOUT_Click() { select(ClockKind::CLOCK_12_ABOUT); }

private:
    ClockKind& m_clockType;
    Menu& m_menu;
};

} // namespace tw
