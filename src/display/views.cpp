/*
 * Switches between the normal and compact faces by showing or hiding LCD slots, setting ViewType,
 * reshaping the window and updating the view menu's checks. Also minimizes the window, toggles
 * keeping it in front, and centres it on its monitor.
 */
#include "display/views.h"

#include "display/window_rules.h"

namespace tw {

void Views::VIEW_MAX_Click()
{
    f.lcd.setVisible(Slot::mode_view, false);
    f.lcd.setVisible(Slot::Paneru, true);
    f.lcd.setVisible(Slot::Compact, false);
    f.ViewType = View::Normal;
    // The window takes the normal outline only after ViewType has been set to Normal.
    MakeRgn_L();
    f.menu.setChecked(MenuItem::VIEW_MAX, true);
    f.menu.setChecked(MenuItem::VIEW_MIN, false);
    f.menu.setChecked(MenuItem::VIEW_COMPACT, false);
}

void Views::VIEW_COMPACT_Click()
{
    f.lcd.setVisible(Slot::mode_view, true);
    f.lcd.setVisible(Slot::Paneru, false);
    f.lcd.setVisible(Slot::Compact, true);
    f.ViewType = View::Compact;
    MakeRgn_C();
    // Once the window has shrunk to compact, it is clamped back onto the monitor it sits on.
    Set_FormPos_COMPACT();
    f.menu.setChecked(MenuItem::VIEW_MAX, false);
    f.menu.setChecked(MenuItem::VIEW_MIN, false);
    f.menu.setChecked(MenuItem::VIEW_COMPACT, true);
}

void Views::VIEW_MIN_Click()
{
    f.host.window->minimize();
}

void Views::TOP_VIEW_Click()
{
    // The new state is the opposite of the menu check; the check and the window's in-front setting
    // then follow it together.
    const bool on = !f.menu.checked(MenuItem::TOP_VIEW);
    f.menu.setChecked(MenuItem::TOP_VIEW, on);
    f.host.window->setTopMost(on);
}

void Views::MakeRgn_L()
{
    f.host.window->setShape(View::Normal);
}

void Views::MakeRgn_C()
{
    f.host.window->setShape(View::Compact);
}

void Views::Set_FormPos_COMPACT()
{
    WindowHost& w = *f.host.window;
    const Point p = w.position();
    w.move(clampToScreen(p, View::Compact, monitorFor(p, View::Compact, w.screens())));
}

void Views::centre()
{
    WindowHost& w = *f.host.window;
    // Centres on the monitor found from the window's current position and view, rounding halves to
    // even.
    const PointF c = centredOn(monitorFor(w.position(), f.ViewType, w.screens()));
    w.move({roundHalfEven(c.x), roundHalfEven(c.y)});
}

} // namespace tw
