/*
 * Draws the local time of day: Mode_Clock shows the dot, sets the run flag and draws at once, and
 * each later pass redraws from Outside's time at f.now and sets nextSecond to just after the local
 * second changes.
 */
#include "activities/clock.h"

namespace tw {

void Clock::Mode_Clock()
{
    f.lcd.setVisible(Slot::dot, true);
    d.ClockRun = true;
    pass();
}

void Clock::pass()
{
    if (!d.ClockRun)
        return;
    const TimeOfDay t = m_outside.timeOfDayAt(f.now);
    // Wake just after the local second changes; never in the same millisecond.
    d.nextSecond = f.now + (t.msToNextSecond > 0 ? t.msToNextSecond : 1);
    int m = t.minute;
    int h = t.hour;
    // When about() holds, minutes round down to 0 or 30, so 47 becomes 30.
    if (about(f.ClockType))
        m = m < 30 ? 0 : 30;
    if (twelveHour(f.ClockType) && h >= 12)
        h -= 12;
    if (about(f.ClockType)) {
        f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Ko);
        f.lcd.show(Slot::t01, GlyphSet::b, Glyph::Ro);
    } else {
        f.lcd.show(Slot::t10, GlyphSet::b, t.second / 10);
        f.lcd.show(Slot::t01, GlyphSet::b, t.second % 10);
    }
    f.lcd.show(Slot::s1000, GlyphSet::a, h / 10 == 0 ? Glyph::Blank : h / 10);
    f.lcd.show(Slot::s0100, GlyphSet::a, h % 10);
    f.lcd.show(Slot::s0010, GlyphSet::a, m / 10);
    f.lcd.show(Slot::s0001, GlyphSet::a, m % 10);
}

} // namespace tw
