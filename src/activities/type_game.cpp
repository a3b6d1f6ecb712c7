/*
 * Runs a TYPE race. Mode_Type draws the digits and shows the first four. Each Mode_Type_run call
 * advances only on the next expected digit, scrolling the large digits and counting in the small
 * pair. The first correct digit starts the clock, and the 99th shows the time and posts a
 * TypeRace.
 */
#include "activities/type_game.h"

#include "activities/digits.h"

namespace tw {

void TypeGame::Mode_Type()
{
    d.TypePos = 0;
    m_random.reseed();
    for (auto& item : d.TypeItems)
        item = static_cast<int16_t>(10 * m_random.next());
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, true);
    for (int k = 0; k < 4; ++k)
        f.lcd.show(kLargeDigits[k], GlyphSet::a, d.TypeItems[k]);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    f.lcd.show(Slot::t01, GlyphSet::b, 0);
}

void TypeGame::Mode_Type_run(const int16_t& type_val)
{
    // A wrong digit changes nothing, and once TypePos reaches 99 every digit is ignored, so a
    // finished race stays frozen.
    if (d.TypePos > kDigits - 1 || d.TypeItems[d.TypePos] != type_val)
        return;
    if (d.TypePos == 0) {
        f.TimeStart = f.now;
        d.startedAt = m_outside.wallAt(f.now);
        f.ModeBlink.setInterval(BlinkTimer::kBlinkMs, f.now);
    }
    ++d.TypePos;
    for (int k = 0; k < 4; ++k) {
        const int i = d.TypePos + k;
        f.lcd.show(kLargeDigits[k], GlyphSet::a, i < kDigits ? d.TypeItems[i] : Glyph::Blank);
    }
    // The counter shows TypePos in two digits with a blank tens place below 10: after 37 digits it
    // reads 3 and 7, and after 5 it reads a blank and 5.
    f.lcd.show(Slot::t10, GlyphSet::b, d.TypePos < 10 ? Glyph::Blank : d.TypePos / 10);
    f.lcd.show(Slot::t01, GlyphSet::b, d.TypePos % 10);
    if (d.TypePos == kDigits) {
        showResult();
        m_out.put(f.now, TypeRace{d.startedAt, f.TimeNow - f.TimeStart});
    }
}

void TypeGame::showResult()
{
    f.lcd.setVisible(Slot::dot, true);
    f.ModeBlink.setInterval(0, f.now);
    f.lcd.setVisible(Slot::mode, true);
    f.TimeNow = f.now;
    f.TimeElapsed = f.TimeNow - f.TimeStart;
    if (f.TimeElapsed >= kLongestMs)
        f.TimeElapsed = kLongestMs;
    const TimeDigits t = splitMilliseconds(f.TimeElapsed);
    f.lcd.show(Slot::s1000, GlyphSet::a, t.tenMinutes == 0 ? Glyph::Blank : t.tenMinutes);
    f.lcd.show(Slot::s0100, GlyphSet::a, t.minutes);
    f.lcd.show(Slot::s0010, GlyphSet::a, t.tenSeconds);
    f.lcd.show(Slot::s0001, GlyphSet::a, t.seconds);
    f.lcd.show(Slot::t10, GlyphSet::b, t.tenths);
    f.lcd.show(Slot::t01, GlyphSet::b, t.hundredths);
}

} // namespace tw
