#include "activities/marker_blink.h"

#include "activities/type_game.h"

namespace tw {

void MarkerBlink::Timer1_Timer()
{
    if (Timer1Phase == 1) {
        f.lcd.setVisible(Slot::mode, false);
        Timer1Phase = -1;
    } else {
        f.lcd.setVisible(Slot::mode, true);
        Timer1Phase = static_cast<int16_t>(-Timer1Phase);
    }
    // Never runs here (the scheduler ticks no stopped timer); kept so the handler alone never leaves the marker hidden.
    if (f.Timer1.Interval() == 0) {
        Timer1Phase = 1;
        f.lcd.setVisible(Slot::mode, true);
    }
}

void MarkerBlink::ModeBlink_Timer()
{
    // ModeBlink ticks only during a game in TYPE; the original design's tests of mode and end are kept as they
    // cost nothing.
    if (ModeBlinkPhase == 1 && !m_type.finished() && f.ModeNo == Mode::TYPE) {
        f.lcd.setVisible(Slot::mode, false);
        ModeBlinkPhase = -1;
    } else if (ModeBlinkPhase == -1 && !m_type.finished()) {
        f.lcd.setVisible(Slot::mode, true);
        ModeBlinkPhase = 1;
    }
    if (m_type.finished())
        f.lcd.setVisible(Slot::mode, true);
}

void MarkerBlink::markerSteady()
{
    Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, true);
    f.Timer1.setInterval(0, f.now);
}

void MarkerBlink::markerBlinking()
{
    Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, false);
    f.Timer1.setInterval(BlinkTimer::kBlinkMs, f.now);
}

} // namespace tw
