#include "activities/countdown.h"

namespace tw {

void Countdown::DispMode_Countdown(const int16_t& SelectMinutes)
{
    static constexpr int16_t kMinutes[] = {2, 3, 5};
    if (SelectMinutes < 0 || SelectMinutes > 2)
        return;
    f.CountMin = kMinutes[SelectMinutes];
    if (SelectMinutes == 0)
        f.lcd.show(Slot::s1000, GlyphSet::a, Glyph::Blank);
    f.lcd.show(Slot::s0100, GlyphSet::a, f.CountMin);
    f.lcd.show(Slot::s0010, GlyphSet::a, 0);
    f.lcd.show(Slot::s0001, GlyphSet::a, 0);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    f.lcd.show(Slot::t01, GlyphSet::b, f.CountMin);
}

void Countdown::Mode_Countdown()
{
    --f.CountMin;
    f.CountSec = 60;
    f.TimeStart = f.now;
    f.CountdownRun = CountdownState::Counting;
}

void Countdown::pass()
{
    if (f.CountdownRun != CountdownState::Counting)
        return;
    if (!kSecond.take(f))
        return;
    if (f.CountSec >= 1) {
        --f.CountSec;
    } else {
        f.CountSec = 59;
        if (f.CountMin < 1) {
            f.CountdownRun = CountdownState::Finished;
            return;
        }
        --f.CountMin;
    }
    f.lcd.show(Slot::s0100, GlyphSet::a, f.CountMin);
    f.lcd.show(Slot::s0010, GlyphSet::a, f.CountSec / 10);
    f.lcd.show(Slot::s0001, GlyphSet::a, f.CountSec % 10);
}

} // namespace tw
