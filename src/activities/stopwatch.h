// STOP: the stopwatch with split display, and the common reset of the
// stopwatch and the countdown.
#pragma once

#include "activities/activity.h"
#include "activities/form.h"

namespace tw {

class Countdown;
class MarkerBlink;

// StopState: what the stopwatch's loop does in each state.
enum class StopwatchState : int16_t {
    Reset = 0,    // 00:00 00 shown, no loop
    Running = 1,  // live display
    Stopped = 2,  // display frozen at the last reading
    Resuming = 3, // the loop leaves the stopped time out, then runs
    Split = 5,    // timing goes on, display frozen
    NewSplit = 9, // the loop shows one new reading, then Split
};

// The stopwatch's state: plain data, kept in the device's state.
struct StopwatchData {
    StopwatchState StopState = StopwatchState::Reset;
    bool StopRun = false;
};

class Stopwatch : public TimedActivity {
public:
    Stopwatch(Form& form, StopwatchData& data, Countdown& countdown, MarkerBlink& marker)
        : f(form), d(data), m_countdown(countdown), m_marker(marker)
    {
    }

    void Mode_Stop();
    // Ends a running stopwatch or countdown, stops Timer1 and shows the
    // marker: every SELECT, and every START in mode 2.
    void Mode_Countdown_Stop_Clear();

    // A: start, stop, resume, leave the split.
    void buttonA();
    // B: split, new split, reset when stopped.
    void buttonB();

    StopwatchState state() const { return d.StopState; }

    bool running() const override { return d.StopRun; }
    // While the live time shows, the next change of the hundredths.
    std::optional<int64_t> nextDue() const override;
    void pass() override;

private:
    void showZero();
    Form& f;
    StopwatchData& d;
    Countdown& m_countdown;
    MarkerBlink& m_marker;
};

} // namespace tw
