// CNTD: a countdown of 2, 3 or 5 minutes in whole seconds.
#pragma once

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "activities/form.h"

namespace tw {

// The countdown's state, CountdownRun; the values are the original design's.
enum class CountdownState : int16_t { Idle = 0, Counting = 1, Finished = 2 };

// The countdown's state: plain data, kept in the device's state.
struct CountdownData {
    CountdownState CountdownRun = CountdownState::Idle;
    // The preset, 0 to 2; kept while the program runs.
    int16_t CountdownSelect = 0;
    int16_t CountMin = 0;
    int16_t CountSec = 0;
};

class Countdown : public TimedActivity {
public:
    Countdown(Form& form, CountdownData& data) : f(form), d(data) {}

    // Shows preset 0, 1 or 2 (2, 3 or 5 minutes); other values do nothing.
    void DispMode_Countdown(const int16_t& SelectMinutes);
    void Mode_Countdown();
    // The preset chosen last, as START shows it on switching to the countdown.
    void showPreset() { DispMode_Countdown(d.CountdownSelect); }
    // Ends a count, running or finished, without touching the display.
    void cancel() { d.CountdownRun = CountdownState::Idle; }

    // A: starts a count, or ends one and shows the preset again.
    void buttonA();
    // B: the next preset, only while no count runs or stands at zero.
    void buttonB();

    CountdownState state() const { return d.CountdownRun; }

    bool running() const override { return d.CountdownRun == CountdownState::Counting; }
    std::optional<int64_t> nextDue() const override { return kSecond.due(f); }
    void pass() override;

private:
    static constexpr FixedStep kSecond{1000};
    Form& f;
    CountdownData& d;
};

} // namespace tw
