#include "activities/stopwatch.h"

#include "activities/countdown.h"
#include "activities/digits.h"
#include "activities/marker_blink.h"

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
    if (!d.StopRun)
        return;
    if (d.StopState == S::Resuming) {
        // Leave out the time the watch stood still.
        f.TimeStart += f.now - f.TimeNow;
        d.StopState = S::Running;
    }
    if (d.StopState == S::Stopped)
        return;
    f.TimeNow = f.now;
    f.TimeElapsed = f.TimeNow - f.TimeStart;
    // Time never runs back in the core; a negative reading would show zero, as in the original design.
    const int64_t ms = f.TimeElapsed < 0 ? 0 : f.TimeElapsed % kHour;
    const TimeDigits t = splitMilliseconds(ms);
    if (d.StopState != S::Split) {
        f.lcd.show(Slot::s1000, GlyphSet::a, t.tenMinutes);
        f.lcd.show(Slot::s0100, GlyphSet::a, t.minutes);
        f.lcd.show(Slot::s0010, GlyphSet::a, t.tenSeconds);
        f.lcd.show(Slot::s0001, GlyphSet::a, t.seconds);
        f.lcd.show(Slot::t10, GlyphSet::b, t.tenths);
        f.lcd.show(Slot::t01, GlyphSet::b, t.hundredths);
    }
    if (d.StopState == S::NewSplit)
        d.StopState = S::Split;
}

std::optional<int64_t> Stopwatch::nextDue() const
{
    // Stopped or split, the display changes only on a press.
    if (d.StopState != StopwatchState::Running)
        return std::nullopt;
    const int64_t elapsed = f.now - f.TimeStart;
    if (elapsed < 0)
        return f.TimeStart;
    return f.TimeStart + (elapsed / 10 + 1) * 10;
}

void Stopwatch::Mode_Countdown_Stop_Clear()
{
    m_countdown.cancel();
    d.StopState = StopwatchState::Reset;
    d.StopRun = false;
    m_marker.markerSteady();
}

void Stopwatch::buttonA()
{
    using S = StopwatchState;
    switch (d.StopState) {
    case S::Reset:
        if (!d.StopRun) {
            d.StopState = S::Running;
            d.StopRun = true;
            Mode_Stop();
        }
        break;
    case S::Running:
        d.StopState = S::Stopped;
        m_marker.markerSteady();
        break;
    case S::Stopped: d.StopState = S::Resuming; break;
    // The pass right after each press takes up Resuming and NewSplit, so no
    // press finds them; the original design's table is kept all the same.
    case S::Resuming:
        d.StopState = S::Running;
        m_marker.markerBlinking();
        break;
    case S::Split:
        m_marker.markerSteady();
        d.StopState = S::Running;
        break;
    case S::NewSplit: break;
    }
}

void Stopwatch::buttonB()
{
    using S = StopwatchState;
    switch (d.StopState) {
    case S::Running:
        d.StopState = S::Split;
        if (f.Timer1.Interval() == 0)
            m_marker.markerBlinking();
        break;
    case S::Stopped:
        d.StopState = S::Reset;
        d.StopRun = false;
        Mode_Stop();
        break;
    case S::Split: d.StopState = S::NewSplit; break;
    case S::Reset:
    case S::Resuming:
    case S::NewSplit: break;
    }
}

} // namespace tw
