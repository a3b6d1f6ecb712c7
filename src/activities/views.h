// Normal and compact view, minimising, always in front, and centring.
#pragma once

#include "host/window_host.h"
#include "parts/geometry.h"
#include "parts/lcd.h"
#include "parts/menu.h"

namespace tw {

class Views {
public:
    Views(View& viewType, Lcd& lcd, Menu& menu, WindowHost& window)
        : m_viewType(viewType), m_lcd(lcd), m_menu(menu), m_window(window)
    {
    }

    void VIEW_MAX_Click();
    void VIEW_COMPACT_Click();
    void VIEW_MIN_Click();
    void TOP_VIEW_Click();
    void MakeRgn_L();
    void MakeRgn_C();
    void Set_FormPos_COMPACT();
    // Z: the whole outer box centred on the monitor that holds the window.
    void centre();

private:
    View& m_viewType;
    Lcd& m_lcd;
    Menu& m_menu;
    WindowHost& m_window;
};

} // namespace tw
