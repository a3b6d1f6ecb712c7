/*
 * Blinks the LCD's mode marker on each Timer1 and ModeBlink tick. The phase is kept in the form's
 * Timer1Phase and ModeBlinkPhase, where 1 means shown and -1 means hidden.
 */
#include "input/marker_blink.h"

#include "activities/type_game.h"

namespace tw {

void MarkerBlink::Timer1_Timer()
{
    // From phase 1 this tick hides the marker. From -1 the else branch shows it, and negating -1
    // gives 1 again.
    if (f.Timer1Phase == 1) {
        f.lcd.setVisible(Slot::mode, false);
        f.Timer1Phase = -1;
    } else {
        f.lcd.setVisible(Slot::mode, true);
        f.Timer1Phase = static_cast<int16_t>(-f.Timer1Phase);
    }
    // A tick delivered after the timer was stopped must not leave the
    // marker hidden.
    if (f.Timer1.Interval() == 0) {
        f.Timer1Phase = 1;
        f.lcd.setVisible(Slot::mode, true);
    }
}

void MarkerBlink::ModeBlink_Timer()
{
    // The marker hides only in the TYPE game away from kDigits. Showing needs no mode check, so a
    // marker left hidden after a mode change comes back on the next tick.
    if (f.ModeBlinkPhase == 1 && f.TypePos != TypeGame::kDigits && f.ModeNo == Mode::TYPE) {
        f.lcd.setVisible(Slot::mode, false);
        f.ModeBlinkPhase = -1;
    } else if (f.ModeBlinkPhase == -1 && f.TypePos != TypeGame::kDigits) {
        f.lcd.setVisible(Slot::mode, true);
        f.ModeBlinkPhase = 1;
    }
    // At kDigits neither branch runs and the phase stays as it is, but the marker is forced
    // visible.
    if (f.TypePos == TypeGame::kDigits)
        f.lcd.setVisible(Slot::mode, true);
}

} // namespace tw
