/*
 * Runs the reels. enter shows three zeroed reels and clears the state, and start deals random
 * values. Each pass then advances the unstopped reels every 25 ms, while stopNext freezes
 * positions one by one from the left until all four are stopped.
 */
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
    if (d.SlotSpinning)
        return;
    d.SlotSpinning = true;
    d.SlotStopped = 0;
    Mode_Slot();
}

void SlotMachine::stopNext()
{
    if (d.SlotStopped < 4)
        ++d.SlotStopped;
}

void SlotMachine::switchReels()
{
    // Toggles between 3 and 4 reels only while idle; any other count, such as the initial 1, is
    // left alone.
    if (!d.SlotSpinning)
        d.SlotReels = d.SlotReels == 3 ? 4 : (d.SlotReels == 4 ? 3 : d.SlotReels);
    for (Slot s : kLargeDigits)
        f.lcd.show(s, GlyphSet::a, 0);
    if (d.SlotReels == 3) {
        f.lcd.setVisible(Slot::s1000, false);
        f.lcd.setVisible(Slot::s0100, true);
        f.lcd.setVisible(Slot::s0010, true);
    } else if (d.SlotReels == 4) {
        for (Slot s : {Slot::s1000, Slot::s0100, Slot::s0010})
            f.lcd.setVisible(s, true);
    }
}

void SlotMachine::Mode_Slot()
{
    m_random.reseed();
    const bool three = d.SlotReels == 3;
    d.SlotTop = three ? 6 : 9;
    for (auto& r : d.SlotReel) {
        const double x = m_random.next();
        // With three reels, x*6 is truncated and 1 is added, so 0.5 gives 4; with four reels, x*10
        // is truncated, so 0.5 gives 5.
        r = static_cast<int16_t>(three ? static_cast<int>(x * 6) + 1 : static_cast<int>(x * 10));
    }
    d.SlotSpinning = true;
    f.TimeStart = f.now;
    // With three reels the leftmost position counts as stopped from the start, so it never
    // advances.
    d.SlotStopped = static_cast<int16_t>(4 - d.SlotReels);
    pass();
}

void SlotMachine::Mode_Slot_Clear()
{
    d.SlotSpinning = false;
    d.SlotReels = 3;
    d.SlotStopped = 0;
}

void SlotMachine::showReels()
{
    for (int i = 0; i < 4; ++i)
        f.lcd.show(kLargeDigits[i], GlyphSet::a, d.SlotReel[i]);
}

void SlotMachine::pass()
{
    if (!d.SlotSpinning)
        return;
    showReels();
    if (!kStep.take(f))
        return;
    // Positions at or right of SlotStopped advance by one, wrapping past SlotTop: 6 goes to 1 and
    // 9 goes to 0.
    const int w = d.SlotStopped;
    const int16_t wrapTo = d.SlotTop == 6 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        if (w <= i) {
            int16_t& r = d.SlotReel[i];
            r = r < d.SlotTop ? static_cast<int16_t>(r + 1) : wrapTo;
        }
    }
    // Once all four are stopped, w is 4 and no reel moves, so the spin ends on the values already
    // drawn.
    if (d.SlotStopped == 4) {
        d.SlotSpinning = false;
        return;
    }
    // The original design's loop drew each step at its very next poll; draw it now.
    showReels();
}

} // namespace tw
