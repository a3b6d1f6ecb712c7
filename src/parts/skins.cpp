/*
 * Applies a skin. It stores its number, shows its face picture, moves the menu check and switches
 * which hot areas take clicks.
 */
#include "parts/skins.h"

namespace tw {

void Skins::select(int n)
{
    // Numbers outside 0 to 4 fall back to skin 0, e.g. 7 selects skin 0.
    if (n < 0 || n > 4)
        n = 0;
    m_skinNo = static_cast<int16_t>(n);
    m_lcd.show(Slot::Paneru, GlyphSet::skin, n);
    constexpr MenuItem items[] = {MenuItem::SKIN0, MenuItem::SKIN1, MenuItem::SKIN2, MenuItem::SKIN3, MenuItem::SKIN4};
    for (int i = 0; i < 5; ++i)
        m_menu.setChecked(items[i], i == n);
    // Skins 0 to 2 use the large A/B areas and 3 to 4 the small ones. Only skin 4 uses its own
    // SELECT/START areas.
    const bool large = n <= 2;
    m_hot.setVisible(HotArea::B_button, large);
    m_hot.setVisible(HotArea::A_button, large);
    m_hot.setVisible(HotArea::B_button_on_skin34, !large);
    m_hot.setVisible(HotArea::A_button_on_skin34, !large);
    m_hot.setVisible(HotArea::select_button, n <= 3);
    m_hot.setVisible(HotArea::start_button, n <= 3);
    m_hot.setVisible(HotArea::select_button_on_skin4, n == 4);
    m_hot.setVisible(HotArea::start_button_on_skin4, n == 4);
}

} // namespace tw
