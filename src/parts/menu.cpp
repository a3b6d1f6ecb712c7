/*
 * Builds the menu tree once, in display order, and sets the menu's starting check marks and
 * availability.
 */
#include "parts/menu.h"

namespace tw {

const std::vector<MenuEntry>& menuTree()
{
    using M = MenuItem;
    // Count, one past the last item, marks the entries that belong to the popup itself rather than
    // to a submenu.
    constexpr M top = M::Count;
    // This function-local static is built on the first call, so the returned reference stays valid
    // afterwards.
    static const std::vector<MenuEntry> tree = {
        {M::VIEW, "VIEW", "表示", true, top},
        {M::VIEW_MAX, "VIEW_MAX", "ノーマル", false, M::VIEW},
        {M::VIEW_COMPACT, "VIEW_COMPACT", "コンパクト", false, M::VIEW},
        {M::VIEW_MIN, "VIEW_MIN", "最小化", false, M::VIEW},
        {M::HAIFUN0, "HAIFUN0", "-", false, top},
        {M::TOP_VIEW, "TOP_VIEW", "常に手前に表示", false, top},
        {M::CLOCK, "CLOCK", "時計", true, top},
        {M::CLOCK_24, "CLOCK_24", "[24時間] 通常時計", false, M::CLOCK},
        {M::CLOCK_12, "CLOCK_12", "[12時間] 通常時計 ", false, M::CLOCK},
        {M::CLOCK_24_ABOUT, "CLOCK_24_ABOUT", "[24時間] コロ時計", false, M::CLOCK},
        {M::CLOCK_12_ABOUT, "CLOCK_12_ABOUT", "[12時間] コロ時計", false, M::CLOCK},
        {M::SKIN, "SKIN", "スキン", true, top},
        {M::SKIN0, "SKIN0", "Tapwick 1", false, M::SKIN},
        {M::SKIN1, "SKIN1", "Tapwick 2", false, M::SKIN},
        {M::SKIN2, "SKIN2", "オリジナル 1", false, M::SKIN},
        {M::SKIN3, "SKIN3", "オリジナル 2", false, M::SKIN},
        {M::SKIN4, "SKIN4", "オリジナル 3", false, M::SKIN},
        {M::CONTROLLERS, "CONTROLLERS", "コントローラー", false, top},
        {M::HISTORY, "HISTORY", "記録", false, top},
        {M::HAIFUN1, "HAIFUN1", "-", false, top},
        {M::RESET, "RESET", "リセット", false, top},
        {M::HAIFUN2, "HAIFUN2", "-", false, top},
        {M::Quit, "Quit", "終了", false, top},
    };
    return tree;
}

Menu::Menu()
{
    m_enabled.fill(true);
    // Every item starts enabled except HAIFUN1 and RESET.
    m_enabled[index(MenuItem::HAIFUN1)] = false;
    m_enabled[index(MenuItem::RESET)] = false;
    // The starting checks are the normal view, always-on-top, the 24-hour clock and skin 0.
    // ClockKinds::select and Skins::select later move the clock and skin checks.
    for (MenuItem i : {MenuItem::VIEW_MAX, MenuItem::TOP_VIEW, MenuItem::CLOCK_24, MenuItem::SKIN0})
        m_checked[index(i)] = true;
}

} // namespace tw
