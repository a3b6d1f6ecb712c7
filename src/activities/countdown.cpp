/*
 * Runs the countdown. DispMode_Countdown shows a preset, and Mode_Countdown starts the count. Each
 * pass then takes off one whole second through kSecond and redraws, until the count ends as
 * Finished at 0:00. B steps through the presets only while idle, and A starts or cancels a count.
 */
#include "activities/countdown.h"

namespace tw {

void Countdown::DispMode_Countdown(const int16_t& SelectMinutes)
{
    static constexpr int16_t kMinutes[] = {2, 3, 5};
    // The preset is always 0 to 2; another value does nothing, as in the original design.
    if (SelectMinutes < 0 || SelectMinutes > 2)
        return;
    d.CountMin = kMinutes[SelectMinutes];
    if (SelectMinutes == 0)
        f.lcd.show(Slot::s1000, GlyphSet::a, Glyph::Blank);
    f.lcd.show(Slot::s0100, GlyphSet::a, d.CountMin);
    f.lcd.show(Slot::s0010, GlyphSet::a, 0);
    f.lcd.show(Slot::s0001, GlyphSet::a, 0);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    f.lcd.show(Slot::t01, GlyphSet::b, d.CountMin);
}

void Countdown::Mode_Countdown()
{
    // Starts at CountMin-1 minutes and 60 seconds, so the first step shows 2:59 for the 3-minute
    // preset; the 60 is never drawn.
    --d.CountMin;
    d.CountSec = 60;
    f.TimeStart = f.now;
    d.CountdownRun = CountdownState::Counting;
}

void Countdown::buttonA()
{
    if (d.CountdownRun == CountdownState::Idle) {
        Mode_Countdown();
        return;
    }
    d.CountdownRun = CountdownState::Idle;
    DispMode_Countdown(d.CountdownSelect);
}

void Countdown::buttonB()
{
    if (d.CountdownRun != CountdownState::Idle)
        return;
    // Cycles the presets 0, 1, 2, then back to 0.
    d.CountdownSelect = d.CountdownSelect > 1 ? 0 : static_cast<int16_t>(d.CountdownSelect + 1);
    DispMode_Countdown(d.CountdownSelect);
}

void Countdown::pass()
{
    if (d.CountdownRun != CountdownState::Counting)
        return;
    if (!kSecond.take(f))
        return;
    if (d.CountSec >= 1) {
        --d.CountSec;
    } else {
        // At 0 seconds with minutes left, a minute is borrowed, so 2:00 becomes 1:59. With none
        // left, the count finishes and the display keeps 0:00.
        d.CountSec = 59;
        if (d.CountMin < 1) {
            d.CountdownRun = CountdownState::Finished;
            return;
        }
        --d.CountMin;
    }
    f.lcd.show(Slot::s0100, GlyphSet::a, d.CountMin);
    f.lcd.show(Slot::s0010, GlyphSet::a, d.CountSec / 10);
    f.lcd.show(Slot::s0001, GlyphSet::a, d.CountSec % 10);
}

} // namespace tw
