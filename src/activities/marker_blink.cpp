#include "activities/marker_blink.h"

#include "activities/type_game.h"

namespace tw {

void MarkerBlink::Timer1_Timer()
{
    if (d.Timer1Phase == 1) {
        f.lcd.setVisible(Slot::mode, false);
        d.Timer1Phase = -1;
    } else {
        f.lcd.setVisible(Slot::mode, true);
        d.Timer1Phase = static_cast<int16_t>(-d.Timer1Phase);
    }
    // Never runs here (the scheduler ticks no stopped timer); kept so the handler alone never leaves the marker hidden.
    if (f.Timer1.Interval() == 0) {
        d.Timer1Phase = 1;
        f.lcd.setVisible(Slot::mode, true);
    }
}

void MarkerBlink::ModeBlink_Timer()
{
    // ModeBlink ticks only during a game in TYPE; the original design's tests of mode and end are kept as they
    // cost nothing.
    if (d.ModeBlinkPhase == 1 && !m_type.finished() && f.ModeNo == Mode::TYPE) {
        f.lcd.setVisible(Slot::mode, false);
        d.ModeBlinkPhase = -1;
    } else if (d.ModeBlinkPhase == -1 && !m_type.finished()) {
        f.lcd.setVisible(Slot::mode, true);
        d.ModeBlinkPhase = 1;
    }
    if (m_type.finished())
        f.lcd.setVisible(Slot::mode, true);
}

void MarkerBlink::markerSteady()
{
    d.Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, true);
    f.Timer1.setInterval(0, f.now);
}

void MarkerBlink::markerBlinking()
{
    d.Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, false);
    f.Timer1.setInterval(BlinkTimer::kBlinkMs, f.now);
}

} // namespace tw
