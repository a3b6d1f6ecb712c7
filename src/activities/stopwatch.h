// STOP: the stopwatch with split display, and the common reset of the
// stopwatch and the countdown.
#pragma once

#include "activities/activity.h"
#include "app/form.h"

namespace tw {

class Stopwatch : public TimedActivity {
public:
    explicit Stopwatch(Form& form) : f(form) {}

    void Mode_Stop();
    void Mode_Countdown_Stop_Clear();

    bool running() const override { return f.StopRun; }
    // While the live time shows, the next change of the hundredths.
    std::optional<int64_t> nextDue() const override;
    void pass() override;

private:
    void showZero();
    Form& f;
};

} // namespace tw
