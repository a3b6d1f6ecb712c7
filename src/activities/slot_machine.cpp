#include "activities/slot_machine.h"

namespace tw {

void SlotMachine::enter()
{
    f.lcd.show(Slot::s1000, GlyphSet::a, 0);
    f.lcd.setVisible(Slot::s1000, false);
    f.lcd.show(Slot::s0100, GlyphSet::a, 0);
    f.lcd.setVisible(Slot::s0100, true);
    f.lcd.show(Slot::s0010, GlyphSet::a, 0);
    f.lcd.setVisible(Slot::s0010, true);
    f.lcd.show(Slot::s0001, GlyphSet::a, 0);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    f.lcd.show(Slot::t01, GlyphSet::b, Glyph::Blank);
    f.lcd.setVisible(Slot::dot, false);
    Mode_Slot_Clear();
}

void SlotMachine::start()
{
    if (f.SlotSpinning)
        return;
    f.SlotSpinning = true;
    f.SlotStopped = 0;
    Mode_Slot();
}

void SlotMachine::stopNext()
{
    if (f.SlotStopped < 4)
        ++f.SlotStopped;
}

void SlotMachine::switchReels()
{
    if (!f.SlotSpinning)
        f.SlotReels = f.SlotReels == 3 ? 4 : (f.SlotReels == 4 ? 3 : f.SlotReels);
    for (Slot s : kLargeDigits)
        f.lcd.show(s, GlyphSet::a, 0);
    if (f.SlotReels == 3) {
        f.lcd.setVisible(Slot::s1000, false);
        f.lcd.setVisible(Slot::s0100, true);
        f.lcd.setVisible(Slot::s0010, true);
    } else if (f.SlotReels == 4) {
        for (Slot s : {Slot::s1000, Slot::s0100, Slot::s0010})
            f.lcd.setVisible(s, true);
    }
}

void SlotMachine::Mode_Slot()
{
    f.host.random->reseed();
    const bool three = f.SlotReels == 3;
    f.SlotTop = three ? 6 : 9;
    for (auto& r : f.SlotReel) {
        const double x = f.host.random->next();
        r = static_cast<int16_t>(three ? static_cast<int>(x * 6) + 1 : static_cast<int>(x * 10));
    }
    f.SlotSpinning = true;
    f.TimeStart = f.now;
    f.SlotStopped = static_cast<int16_t>(4 - f.SlotReels);
    pass();
}

void SlotMachine::Mode_Slot_Clear()
{
    f.SlotSpinning = false;
    f.SlotReels = 3;
    f.SlotStopped = 0;
}

void SlotMachine::showReels()
{
    for (int i = 0; i < 4; ++i)
        f.lcd.show(kLargeDigits[i], GlyphSet::a, f.SlotReel[i]);
}

void SlotMachine::pass()
{
    if (!f.SlotSpinning)
        return;
    showReels();
    if (!kStep.take(f))
        return;
    const int w = f.SlotStopped;
    const int16_t wrapTo = f.SlotTop == 6 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        if (w <= i) {
            int16_t& r = f.SlotReel[i];
            r = r < f.SlotTop ? static_cast<int16_t>(r + 1) : wrapTo;
        }
    }
    if (f.SlotStopped == 4) {
        f.SlotSpinning = false;
        return;
    }
    // The loop's next poll follows at once and draws the step.
    showReels();
}

} // namespace tw
