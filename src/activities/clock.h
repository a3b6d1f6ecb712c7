// TIME: the local time of day in four kinds.
#pragma once

#include "activities/activity.h"
#include "app/form.h"

namespace tw {

class Clock : public TimedActivity {
public:
    explicit Clock(Form& form) : f(form) {}

    void Mode_Clock();

    bool running() const override { return f.ClockRun; }
    // The next change of the local second.
    std::optional<int64_t> nextDue() const override { return m_nextSecond; }
    void pass() override;

private:
    Form& f;
    int64_t m_nextSecond = 0;
};

} // namespace tw
