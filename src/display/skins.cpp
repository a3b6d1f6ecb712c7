/*
 * Stores the skin number, shows that skin's panel picture, checks its menu item and makes visible
 * the hot areas that face uses.
 */
#include "display/skins.h"

namespace tw {

void Skins::select(int n)
{
    // A number out of range becomes skin 0 before anything is stored.
    if (n < 0 || n > 4)
        n = 0;
    f.SkinNo = static_cast<int16_t>(n);
    f.lcd.show(Slot::Paneru, GlyphSet::skin, n);
    constexpr MenuItem items[] = {MenuItem::SKIN0, MenuItem::SKIN1, MenuItem::SKIN2, MenuItem::SKIN3, MenuItem::SKIN4};
    for (int i = 0; i < 5; ++i)
        f.menu.setChecked(items[i], i == n);
    // Skins 0 to 2 use the large A and B areas and 3 to 4 the skin34 ones; SELECT and START move
    // only on skin 4.
    const bool large = n <= 2;
    f.hot.setVisible(HotArea::B_button, large);
    f.hot.setVisible(HotArea::A_button, large);
    f.hot.setVisible(HotArea::B_button_on_skin34, !large);
    f.hot.setVisible(HotArea::A_button_on_skin34, !large);
    f.hot.setVisible(HotArea::select_button, n <= 3);
    f.hot.setVisible(HotArea::start_button, n <= 3);
    f.hot.setVisible(HotArea::select_button_on_skin4, n == 4);
    f.hot.setVisible(HotArea::start_button_on_skin4, n == 4);
}

} // namespace tw
