/*
 * Turns each key press into a call on the current mode's rules. Digits go to digit(), and START, A
 * and B go to the mode's handlers. Centre goes to the views. SELECT steps to the next mode unless
 * that mode holds it. Releasing A or B only clears its held flag.
 */
#include "device/dispatcher.h"

#include "activities/stopwatch.h"
#include "activities/views.h"
#include "device/modes.h"

namespace tw {

void Dispatcher::Form_KeyDown(int16_t KeyCode, const HitFrom& from)
{
    ModeRules& mode = m_modes.of(f.ModeNo);
    if (const auto digit = Key::digitOf(KeyCode)) {
        mode.digit(*digit);
        return;
    }
    switch (KeyCode) {
    case Key::SELECT: select(); break;
    case Key::START: mode.start(); break;
    case Key::A: mode.buttonA(from); break;
    case Key::B: mode.buttonB(from); break;
    case Key::Centre: m_views.centre(); break;
    default: break;
    }
}

void Dispatcher::Form_KeyUp(int16_t KeyCode)
{
    if (KeyCode == Key::A)
        f.A_Down = false;
    else if (KeyCode == Key::B)
        f.B_Down = false;
}

void Dispatcher::select()
{
    if (m_modes.of(f.ModeNo).holdsSelect())
        return;
    const int16_t number = static_cast<int16_t>(f.ModeNo);
    // Only a number above ModeLimit wraps back to STNG; any other number moves on to the next
    // mode.
    f.ModeNo = number > f.ModeLimit ? Mode::STNG : static_cast<Mode>(number + 1);
    // The marker points at the mode's name printed under the LCD.
    f.lcd.setLeft(Slot::mode, markerLeft(static_cast<int>(f.ModeNo)));
    m_stopwatch.Mode_Countdown_Stop_Clear();
    m_modes.of(f.ModeNo).enter();
}

} // namespace tw
