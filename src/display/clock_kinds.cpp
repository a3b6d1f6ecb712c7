/*
 * Stores the chosen kind in ClockType and checks only its own menu item; a kind outside 0 to 3
 * leaves all four unchecked.
 */
#include "display/clock_kinds.h"

namespace tw {

void ClockKinds::select(int kind)
{
    f.ClockType = static_cast<int16_t>(kind);
    constexpr MenuItem items[] = {MenuItem::CLOCK_24, MenuItem::CLOCK_12, MenuItem::CLOCK_24_ABOUT,
                                  MenuItem::CLOCK_12_ABOUT};
    for (int i = 0; i < 4; ++i)
        f.menu.setChecked(items[i], i == kind);
}

} // namespace tw
