#include "activities/clock.h"

namespace tw {

void Clock::Mode_Clock()
{
    f.lcd.setVisible(Slot::dot, true);
    f.ClockRun = kTrue;
    pass();
}

void Clock::pass()
{
    if (f.ClockRun == 0)
        return;
    const TimeOfDay t = f.host.clock->now();
    // Wake just after the local second changes; never in the same millisecond.
    m_nextSecond = f.now + (t.msToNextSecond > 0 ? t.msToNextSecond : 1);
    int m = t.minute;
    int h = t.hour;
    const bool about = f.ClockType == 2 || f.ClockType == 3;
    if (about)
        m = m < 30 ? 0 : 30;
    if ((f.ClockType == 1 || f.ClockType == 3) && h >= 12)
        h -= 12;
    if (about) {
        f.lcd.show(Slot::t10, GlyphSet::b, 12);
        f.lcd.show(Slot::t01, GlyphSet::b, 13);
    } else {
        f.lcd.show(Slot::t10, GlyphSet::b, t.second / 10);
        f.lcd.show(Slot::t01, GlyphSet::b, t.second % 10);
    }
    f.lcd.show(Slot::s1000, GlyphSet::a, h / 10 == 0 ? 11 : h / 10);
    f.lcd.show(Slot::s0100, GlyphSet::a, h % 10);
    f.lcd.show(Slot::s0010, GlyphSet::a, m / 10);
    f.lcd.show(Slot::s0001, GlyphSet::a, m % 10);
}

} // namespace tw
