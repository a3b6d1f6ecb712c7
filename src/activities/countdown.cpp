#include "activities/countdown.h"

namespace tw {

void Countdown::DispMode_Countdown(const int16_t& SelectMinutes)
{
    static constexpr int16_t kMinutes[] = {2, 3, 5};
    // The preset is always 0 to 2; another value does nothing, as in the original design.
    if (SelectMinutes < 0 || SelectMinutes > 2)
        return;
    CountMin = kMinutes[SelectMinutes];
    if (SelectMinutes == 0)
        f.lcd.show(Slot::s1000, GlyphSet::a, Glyph::Blank);
    f.lcd.show(Slot::s0100, GlyphSet::a, CountMin);
    f.lcd.show(Slot::s0010, GlyphSet::a, 0);
    f.lcd.show(Slot::s0001, GlyphSet::a, 0);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    f.lcd.show(Slot::t01, GlyphSet::b, CountMin);
}

void Countdown::Mode_Countdown()
{
    --CountMin;
    CountSec = 60;
    f.TimeStart = f.now;
    CountdownRun = CountdownState::Counting;
}

void Countdown::buttonA()
{
    if (CountdownRun == CountdownState::Idle) {
        Mode_Countdown();
        return;
    }
    CountdownRun = CountdownState::Idle;
    DispMode_Countdown(CountdownSelect);
}

void Countdown::buttonB()
{
    if (CountdownRun != CountdownState::Idle)
        return;
    CountdownSelect = CountdownSelect > 1 ? 0 : static_cast<int16_t>(CountdownSelect + 1);
    DispMode_Countdown(CountdownSelect);
}

void Countdown::pass()
{
    if (CountdownRun != CountdownState::Counting)
        return;
    if (!kSecond.take(f))
        return;
    if (CountSec >= 1) {
        --CountSec;
    } else {
        CountSec = 59;
        if (CountMin < 1) {
            CountdownRun = CountdownState::Finished;
            return;
        }
        --CountMin;
    }
    f.lcd.show(Slot::s0100, GlyphSet::a, CountMin);
    f.lcd.show(Slot::s0010, GlyphSet::a, CountSec / 10);
    f.lcd.show(Slot::s0001, GlyphSet::a, CountSec % 10);
}

} // namespace tw
