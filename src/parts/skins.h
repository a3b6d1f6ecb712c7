// The five faces and which hot areas each one activates.
#pragma once

#include <cstdint>

#include "parts/hot_areas.h"
#include "parts/lcd.h"
#include "parts/menu.h"

namespace tw {

class Skins {
public:
    Skins(int16_t& skinNo, Lcd& lcd, Menu& menu, HotAreas& hot) : m_skinNo(skinNo), m_lcd(lcd), m_menu(menu), m_hot(hot)
    {
    }
    // SKIN0_Click .. SKIN4_Click; any other number selects skin 0.
    void select(int n);
    void SKIN0_Click() { select(0); }
    void SKIN1_Click() { select(1); }
    void SKIN2_Click() { select(2); }
    void SKIN3_Click() { select(3); }
    void SKIN4_Click() { select(4); }

private:
    int16_t& m_skinNo;
    Lcd& m_lcd;
    Menu& m_menu;
    HotAreas& m_hot;
};

} // namespace tw
