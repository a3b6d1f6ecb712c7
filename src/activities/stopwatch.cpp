#include "activities/stopwatch.h"

#include "activities/digits.h"

namespace tw {

namespace {
constexpr int64_t kHour = 3600000;
}

void Stopwatch::showZero()
{
    for (Slot s : kLargeDigits)
        f.lcd.show(s, GlyphSet::a, 0);
    f.lcd.show(Slot::t10, GlyphSet::b, 0);
    f.lcd.show(Slot::t01, GlyphSet::b, 0);
}

void Stopwatch::Mode_Stop()
{
    f.TimeStart = f.now;
    showZero();
    f.lcd.setVisible(Slot::dot, true);
    pass();
}

void Stopwatch::pass()
{
    using S = StopwatchState;
    if (!f.StopRun)
        return;
    if (f.StopState == S::Resuming) {
        // Leave out the time the watch stood still.
        f.TimeStart += f.now - f.TimeNow;
        f.StopState = S::Running;
    }
    if (f.StopState == S::Stopped)
        return;
    f.TimeNow = f.now;
    f.TimeElapsed = f.TimeNow - f.TimeStart;
    int64_t ms = f.TimeElapsed < 0 ? 0 : f.TimeElapsed % kHour;
    const TimeDigits d = splitMilliseconds(ms);
    if (f.StopState != S::Split) {
        f.lcd.show(Slot::s1000, GlyphSet::a, d.tenMinutes);
        f.lcd.show(Slot::s0100, GlyphSet::a, d.minutes);
        f.lcd.show(Slot::s0010, GlyphSet::a, d.tenSeconds);
        f.lcd.show(Slot::s0001, GlyphSet::a, d.seconds);
        f.lcd.show(Slot::t10, GlyphSet::b, d.tenths);
        f.lcd.show(Slot::t01, GlyphSet::b, d.hundredths);
    }
    if (f.StopState == S::NewSplit)
        f.StopState = S::Split;
}

std::optional<int64_t> Stopwatch::nextDue() const
{
    // Stopped or split, the display changes only on a press.
    if (f.StopState != StopwatchState::Running)
        return std::nullopt;
    const int64_t elapsed = f.now - f.TimeStart;
    if (elapsed < 0)
        return f.TimeStart;
    return f.TimeStart + (elapsed / 10 + 1) * 10;
}

void Stopwatch::Mode_Countdown_Stop_Clear()
{
    f.CountdownRun = CountdownState::Idle;
    f.StopState = StopwatchState::Reset;
    f.StopRun = false;
    f.Timer1Phase = -1;
    f.lcd.setVisible(Slot::mode, true);
    f.Timer1.setInterval(0, f.now);
}

} // namespace tw
