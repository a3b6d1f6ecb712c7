#include "activities/type_game.h"

#include "activities/digits.h"

namespace tw {

void TypeGame::Mode_Type()
{
    TypePos = 0;
    m_random.reseed();
    for (auto& d : TypeItems)
        d = static_cast<int16_t>(10 * m_random.next());
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, true);
    for (int k = 0; k < 4; ++k)
        f.lcd.show(kLargeDigits[k], GlyphSet::a, TypeItems[k]);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    f.lcd.show(Slot::t01, GlyphSet::b, 0);
}

void TypeGame::Mode_Type_run(const int16_t& type_val)
{
    if (TypePos > kDigits - 1 || TypeItems[TypePos] != type_val)
        return;
    if (TypePos == 0) {
        f.TimeStart = f.now;
        m_startedAt = m_history ? m_history->wallClockMs() : 0;
        f.ModeBlink.setInterval(BlinkTimer::kBlinkMs, f.now);
    }
    ++TypePos;
    for (int k = 0; k < 4; ++k) {
        const int i = TypePos + k;
        f.lcd.show(kLargeDigits[k], GlyphSet::a, i < kDigits ? TypeItems[i] : Glyph::Blank);
    }
    f.lcd.show(Slot::t10, GlyphSet::b, TypePos < 10 ? Glyph::Blank : TypePos / 10);
    f.lcd.show(Slot::t01, GlyphSet::b, TypePos % 10);
    if (TypePos == kDigits) {
        showResult();
        if (m_history)
            m_history->typeRaceFinished({m_startedAt, f.TimeNow - f.TimeStart});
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
    const TimeDigits d = splitMilliseconds(f.TimeElapsed);
    f.lcd.show(Slot::s1000, GlyphSet::a, d.tenMinutes == 0 ? Glyph::Blank : d.tenMinutes);
    f.lcd.show(Slot::s0100, GlyphSet::a, d.minutes);
    f.lcd.show(Slot::s0010, GlyphSet::a, d.tenSeconds);
    f.lcd.show(Slot::s0001, GlyphSet::a, d.seconds);
    f.lcd.show(Slot::t10, GlyphSet::b, d.tenths);
    f.lcd.show(Slot::t01, GlyphSet::b, d.hundredths);
}

} // namespace tw
