/*
 * Records the chosen clock kind and moves the menu's check mark to its item.
 */
#include "parts/clock_kinds.h"

namespace tw {

void ClockKinds::select(ClockKind kind)
{
    m_clockType = kind;
    constexpr MenuItem items[] = {MenuItem::CLOCK_24, MenuItem::CLOCK_12, MenuItem::CLOCK_24_ABOUT,
                                  MenuItem::CLOCK_12_ABOUT};
    // The items follow enum order, so exactly one is checked.
    for (int i = 0; i < 4; ++i)
        m_menu.setChecked(items[i], i == static_cast<int>(kind));
}

} // namespace tw
