/*
 * Turns the LCD's pictures and each activity's state into a Reading. Helpers decode digit places
 * into numbers, reading a blank place as zero. Each read function fills only the fields its mode
 * uses and takes the phase from the activity. moment() then reduces a Reading to its mode, its
 * phase and one detail number, so that only changes worth telling at once make two moments differ.
 */
#include "device/reading.h"

namespace tw {

namespace {

// The digit a figure place holds, or -1 for a blank (or anything else).
int digitAt(const Lcd& lcd, Slot slot)
{
    const Picture p = lcd[slot].picture;
    // Only sets a and b with index 0 to 9 count as digits; a picture from any other set reads as
    // -1.
    if ((p.set == GlyphSet::a || p.set == GlyphSet::b) && p.index >= 0 && p.index <= 9)
        return p.index;
    return -1;
}

// Two places as one number; a blank first place reads as nothing.
int pairAt(const Lcd& lcd, Slot tens, Slot units)
{
    const int t = digitAt(lcd, tens);
    const int u = digitAt(lcd, units);
    // Example: a blank tens place with 7 in the units place gives 7; 3 and 7 give 37.
    return (t < 0 ? 0 : t * 10) + (u < 0 ? 0 : u);
}

// The four large places as one number, blanks before it.
int largeNumber(const Lcd& lcd)
{
    int n = 0;
    for (Slot s : kLargeDigits) {
        const int d = digitAt(lcd, s);
        // Blanks add zero, so leading blanks leave the value as it is: blank, blank, 4, 2 gives
        // 42.
        n = n * 10 + (d < 0 ? 0 : d);
    }
    return n;
}

// Minutes to hundredths, as the stopwatch and TYPE's result show them.
ShownTime watchTime(const Lcd& lcd)
{
    ShownTime t;
    t.minutes = pairAt(lcd, Slot::s1000, Slot::s0100);
    t.seconds = pairAt(lcd, Slot::s0010, Slot::s0001);
    t.hundredths = pairAt(lcd, Slot::t10, Slot::t01);
    return t;
}

} // namespace

void readShooting(const Form& f, const Shooting& shooting, Reading& r)
{
    r.count = largeNumber(f.lcd);
    r.seconds = pairAt(f.lcd, Slot::t10, Slot::t01);
    switch (shooting.state()) {
    case ShootingState::Armed: r.phase = Phase::Ready; break;
    case ShootingState::Running: r.phase = Phase::Counting; break;
    case ShootingState::Idle:
        r.phase = shooting.showsScore() ? Phase::Score : Phase::Best;
        r.newBest = r.phase == Phase::Score && shooting.newBestBlinks();
        break;
    }
}

void readClock(const Form& f, Reading& r)
{
    r.phase = Phase::Clock;
    // An about clock is recognised by the Ko picture of set b in the t10 place, and its seconds
    // are then reported as 0.
    r.about = f.lcd[Slot::t10].picture == Picture{GlyphSet::b, Glyph::Ko};
    r.time.hours = pairAt(f.lcd, Slot::s1000, Slot::s0100);
    r.time.minutes = pairAt(f.lcd, Slot::s0010, Slot::s0001);
    r.time.seconds = r.about ? 0 : pairAt(f.lcd, Slot::t10, Slot::t01);
}

void readStopwatch(const Form& f, const Stopwatch& stopwatch, Reading& r)
{
    using S = StopwatchState;
    switch (stopwatch.state()) {
    case S::Reset: r.phase = Phase::Reset; break;
    case S::Running:
    case S::Resuming: r.phase = Phase::Running; break;
    case S::Stopped: r.phase = Phase::Stopped; break;
    case S::Split:
    case S::NewSplit: r.phase = Phase::Split; break;
    }
    r.time = watchTime(f.lcd);
}

void readCountdown(const Form& f, const Countdown& countdown, Reading& r)
{
    // Only the s0100 place is read for minutes, so at most 9 minutes come through; a blank there
    // reads as 0.
    r.time.minutes = digitAt(f.lcd, Slot::s0100) < 0 ? 0 : digitAt(f.lcd, Slot::s0100);
    r.time.seconds = pairAt(f.lcd, Slot::s0010, Slot::s0001);
    switch (countdown.state()) {
    case CountdownState::Idle: r.phase = Phase::Preset; break;
    // The last second of a count shows 0:00 already.
    case CountdownState::Counting:
        r.phase = r.time.minutes == 0 && r.time.seconds == 0 ? Phase::Up : Phase::Down;
        break;
    case CountdownState::Finished: r.phase = Phase::Up; break;
    }
}

void readSlot(const Form& f, const SlotMachine& slot, Reading& r)
{
    r.phase = slot.running() ? Phase::Spinning : Phase::Reels;
    // The stopped count is reported only during a spin; standing reels always give 0.
    r.stopped = slot.running() ? slot.reelsStopped() : 0;
    // Any reel count other than 4 is read as 3; with 3 reels, i starts at 1 and the leftmost large
    // place is skipped.
    const int reels = slot.reels() == 4 ? 4 : 3;
    for (int i = 4 - reels; i < 4; ++i) {
        const int d = digitAt(f.lcd, kLargeDigits[i]);
        r.digits[r.digitCount++] = static_cast<int8_t>(d < 0 ? 0 : d);
    }
}

void readType(const Form& f, const TypeGame& type, Reading& r)
{
    r.count = type.typed();
    if (type.finished()) {
        r.phase = Phase::Finished;
        r.time = watchTime(f.lcd);
        return;
    }
    r.phase = type.typed() == 0 ? Phase::Waiting : Phase::Typing;
    // The race's last digits leave the places after them blank.
    for (Slot s : kLargeDigits) {
        const int d = digitAt(f.lcd, s);
        // The first blank ends the digits, so digitCount is the number of leading digits shown.
        if (d < 0)
            break;
        r.digits[r.digitCount++] = static_cast<int8_t>(d);
    }
}

Reading::Moment Reading::moment() const
{
    int detail = 0;
    switch (phase) {
    case Phase::Best:
    case Phase::Ready:
    case Phase::Score: detail = count; break;
    case Phase::Clock: detail = about ? 1 : 0; break;
    case Phase::Stopped:
    // A held time in hundredths: 1:02.34 gives (60 + 2) * 100 + 34 = 6234.
    case Phase::Split: detail = ((time.minutes * 60) + time.seconds) * 100 + time.hundredths; break;
    case Phase::Preset: detail = time.minutes; break;
    // Minutes rounded up: 1:01 gives (61 + 59) / 60 = 2 and 0:59 gives 1, so the detail changes
    // once a minute.
    case Phase::Down: detail = (time.minutes * 60 + time.seconds + 59) / 60; break;
    case Phase::Reels: detail = digitCount; break;
    case Phase::Spinning: detail = stopped; break;
    case Phase::Counting:
    case Phase::Reset:
    case Phase::Running:
    case Phase::Up:
    case Phase::Waiting:
    case Phase::Typing:
    // These phases add no detail, so their moment changes only with the mode or the phase.
    case Phase::Finished: break;
    }
    return {mode, phase, detail};
}

} // namespace tw
