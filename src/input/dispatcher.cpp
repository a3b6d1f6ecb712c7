/*
 * Routes key presses to the device's activities according to the mode held in the form. SELECT
 * moves through modes 0 to 4, START and the A and B buttons mean different things in each mode,
 * and the centre key recentres the window. Mode 2 is shared by the stopwatch and the countdown,
 * which CountType tells apart, and the stopwatch's A/B handling is a small state machine over
 * StopState.
 */
#include "input/dispatcher.h"

#include "activities/clock.h"
#include "activities/countdown.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"
#include "display/views.h"

namespace tw {

void Dispatcher::Form_KeyDown(int16_t KeyCode, int16_t /*Shift*/)
{
    // Digit keys go to the TYPE game only in mode 4 and are swallowed in every other mode.
    if (const auto digit = Key::digitOf(KeyCode)) {
        if (f.ModeNo == 4)
            m.type.Mode_Type_run(*digit);
        return;
    }
    switch (KeyCode) {
    case Key::SELECT: select(); break;
    case Key::START: start(); break;
    case Key::A: buttonA(); break;
    case Key::B: buttonB(); break;
    case Key::Centre: m.views.centre(); break;
    default: break;
    }
}

void Dispatcher::Form_KeyUp(int16_t KeyCode, int16_t /*Shift*/)
{
    if (KeyCode == Key::A)
        f.A_Down = kFalse;
    else if (KeyCode == Key::B)
        f.B_Down = kFalse;
}

void Dispatcher::select()
{
    if (f.ShotState == 2)
        return;
    // The mode advances until it exceeds ModeLimit, then wraps to 0; the marker moves 19 pixels
    // per mode, so mode 2 sits at 276.
    f.ModeNo = f.ModeNo > f.ModeLimit ? 0 : static_cast<int16_t>(f.ModeNo + 1);
    f.lcd.setLeft(Slot::mode, 238 + 19 * f.ModeNo);
    // Every mode change calls this first, whichever mode is entered.
    m.stopwatch.Mode_Countdown_Stop_Clear();
    constexpr Slot large[] = {Slot::s1000, Slot::s0100, Slot::s0010, Slot::s0001};
    switch (f.ModeNo) {
    case 0:
        f.ModeBlink.setInterval(0, f.now);
        f.lcd.show(Slot::mode_view, GlyphSet::c, 1);
        f.lcd.show(Slot::t10, GlyphSet::b, 11);
        f.lcd.show(Slot::t01, GlyphSet::b, 11);
        f.ClockRun = 0;
        for (Slot s : large)
            f.lcd.setVisible(s, true);
        f.lcd.setVisible(Slot::mode, true);
        f.lcd.setVisible(Slot::dot, false);
        m.slot.Mode_Slot_Clear();
        m.shooting.DispMode_Shooting();
        break;
    case 1:
        f.lcd.show(Slot::mode_view, GlyphSet::c, 2);
        f.ShotState = 0;
        f.ScoreBlink.setInterval(0, f.now);
        for (Slot s : large)
            f.lcd.setVisible(s, true);
        m.clock.Mode_Clock();
        break;
    case 2:
        f.lcd.show(Slot::mode_view, GlyphSet::c, 3);
        f.ClockRun = 0;
        f.CountType = 1;
        m.stopwatch.Mode_Stop();
        break;
    case 3:
        f.lcd.show(Slot::mode_view, GlyphSet::c, 4);
        m.slot.enter();
        break;
    case 4:
        f.lcd.show(Slot::mode_view, GlyphSet::c, 5);
        f.lcd.setVisible(Slot::dot, false);
        m.slot.Mode_Slot_Clear();
        m.type.Mode_Type();
        break;
    default: break;
    }
}

void Dispatcher::start()
{
    switch (f.ModeNo) {
    case 0: m.shooting.arm(); break;
    case 2:
        m.stopwatch.Mode_Countdown_Stop_Clear();
        // START in mode 2 toggles between the stopwatch (CountType 1) and the countdown (CountType
        // 0), after clearing whichever was shown.
        if (f.CountType == 0) {
            f.CountType = 1;
            m.stopwatch.Mode_Stop();
            f.lcd.show(Slot::mode_view, GlyphSet::c, 3);
        } else {
            f.CountType = 0;
            f.lcd.show(Slot::s1000, GlyphSet::a, 11);
            m.countdown.DispMode_Countdown(f.CountdownSelect);
            f.lcd.show(Slot::mode_view, GlyphSet::c, 6);
        }
        break;
    case 3: m.slot.start(); break;
    case 4:
        // In mode 4, START restarts the game only once TypePos has reached 99.
        if (f.TypePos == 99) {
            f.lcd.setVisible(Slot::dot, false);
            m.type.Mode_Type();
        }
        break;
    default: break;
    }
}

void Dispatcher::buttonA()
{
    switch (f.ModeNo) {
    case 0: m.shooting.hit(f.A_Down, f.A_Count); break;
    case 2:
        if (f.CountType == 0) {
            // A starts an idle countdown; with CountdownRun at 1 or 2, it resets CountdownRun to 0
            // and redraws the selected countdown.
            if (f.CountdownRun == 0) {
                m.countdown.Mode_Countdown();
            } else if (f.CountdownRun == 1 || f.CountdownRun == 2) {
                f.CountdownRun = 0;
                m.countdown.DispMode_Countdown(f.CountdownSelect);
            }
        } else {
            stopwatchA();
        }
        break;
    case 3: m.slot.stopNext(); break;
    default: break;
    }
}

void Dispatcher::buttonB()
{
    switch (f.ModeNo) {
    case 0: m.shooting.hit(f.B_Down, f.B_Count); break;
    case 2:
        if (f.CountType == 0) {
            if (f.CountdownRun == 0) {
                // B cycles the selection through 0, 1 and 2 and back to 0, and only while
                // CountdownRun is 0.
                f.CountdownSelect = f.CountdownSelect > 1 ? 0 : static_cast<int16_t>(f.CountdownSelect + 1);
                m.countdown.DispMode_Countdown(f.CountdownSelect);
            }
        } else {
            stopwatchB();
        }
        break;
    case 3: m.slot.switchReels(); break;
    default: break;
    }
}

void Dispatcher::markerSteady()
{
    // Both marker helpers reset Timer1Phase to -1 and set the marker's visibility before giving
    // Timer1 its interval: zero for steady, kBlinkMs for blinking.
    f.Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, true);
    f.Timer1.setInterval(0, f.now);
}

void Dispatcher::markerBlinking()
{
    f.Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, false);
    f.Timer1.setInterval(BlinkTimer::kBlinkMs, f.now);
}

void Dispatcher::stopwatchA()
{
    // A moves StopState from 0 to 1 (only when StopRun is 0, starting the stopwatch), from 1 to 2,
    // from 2 to 3, from 3 to 1 with a blinking marker, and from 5 to 1 with a steady marker; other
    // states ignore A.
    switch (f.StopState) {
    case 0:
        if (f.StopRun == 0) {
            f.StopState = 1;
            f.StopRun = kTrue;
            m.stopwatch.Mode_Stop();
        }
        break;
    case 1:
        f.StopState = 2;
        markerSteady();
        break;
    case 2: f.StopState = 3; break;
    case 3:
        f.StopState = 1;
        markerBlinking();
        break;
    case 5:
        markerSteady();
        f.StopState = 1;
        break;
    default: break;
    }
}

void Dispatcher::stopwatchB()
{
    // B moves StopState from 1 to 5, starting the blink only when Timer1's interval is zero; from
    // 2 to 0, clearing StopRun and redrawing; and from 5 to 9. Other states ignore B.
    switch (f.StopState) {
    case 1:
        f.StopState = 5;
        if (f.Timer1.Interval() == 0)
            markerBlinking();
        break;
    case 2:
        f.StopState = 0;
        f.StopRun = 0;
        m.stopwatch.Mode_Stop();
        break;
    case 5: f.StopState = 9; break;
    default: break;
    }
}

} // namespace tw
