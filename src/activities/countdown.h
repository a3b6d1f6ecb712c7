// CNTD: a countdown of 2, 3 or 5 minutes in whole seconds.
#pragma once

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "app/form.h"

namespace tw {

class Countdown : public TimedActivity {
public:
    explicit Countdown(Form& form) : f(form) {}

    // Shows preset 0, 1 or 2 (2, 3 or 5 minutes); other values do nothing.
    void DispMode_Countdown(const int16_t& SelectMinutes);
    void Mode_Countdown();

    bool running() const override { return f.CountdownRun == CountdownState::Counting; }
    std::optional<int64_t> nextDue() const override { return kSecond.due(f); }
    void pass() override;

private:
    static constexpr FixedStep kSecond{1000};
    Form& f;
};

} // namespace tw
