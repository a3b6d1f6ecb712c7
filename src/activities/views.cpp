/*
 * Switches the window between normal and compact view. Each click sets which LCD parts show,
 * stores the view in the shared m_viewType, reshapes the window and moves the menu checks to
 * match. centre reads m_viewType, so it follows the last view click.
 */
#include "activities/views.h"

#include "parts/window_rules.h"

namespace tw {

void Views::VIEW_MAX_Click()
{
    m_lcd.setVisible(Slot::mode_view, false);
    m_lcd.setVisible(Slot::Paneru, true);
    m_lcd.setVisible(Slot::Compact, false);
    m_viewType = View::Normal;
    MakeRgn_L();
    m_menu.setChecked(MenuItem::VIEW_MAX, true);
    m_menu.setChecked(MenuItem::VIEW_MIN, false);
    m_menu.setChecked(MenuItem::VIEW_COMPACT, false);
}

void Views::VIEW_COMPACT_Click()
{
    m_lcd.setVisible(Slot::mode_view, true);
    m_lcd.setVisible(Slot::Paneru, false);
    m_lcd.setVisible(Slot::Compact, true);
    m_viewType = View::Compact;
    MakeRgn_C();
    Set_FormPos_COMPACT();
    m_menu.setChecked(MenuItem::VIEW_MAX, false);
    m_menu.setChecked(MenuItem::VIEW_MIN, false);
    m_menu.setChecked(MenuItem::VIEW_COMPACT, true);
}

void Views::VIEW_MIN_Click()
{
    m_window.minimize();
}

void Views::TOP_VIEW_Click()
{
    // The new setting is the menu's check mark flipped, so the mark and the window stay in step.
    const bool on = !m_menu.checked(MenuItem::TOP_VIEW);
    m_menu.setChecked(MenuItem::TOP_VIEW, on);
    m_window.setTopMost(on);
}

void Views::MakeRgn_L()
{
    m_window.setShape(View::Normal);
}

void Views::MakeRgn_C()
{
    m_window.setShape(View::Compact);
}

void Views::Set_FormPos_COMPACT()
{
    WindowHost& w = m_window;
    const Point p = w.position();
    // The position is passed through clampToScreen for the compact view and the monitor that
    // monitorFor picks for that point.
    w.move(clampToScreen(p, View::Compact, monitorFor(p, View::Compact, w.screens())));
}

void Views::centre()
{
    WindowHost& w = m_window;
    const PointF c = centredOn(monitorFor(w.position(), m_viewType, w.screens()));
    w.move({roundHalfEven(c.x), roundHalfEven(c.y)});
}

} // namespace tw
