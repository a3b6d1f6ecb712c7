// TIME: the local time of day in four kinds.
#pragma once

#include "activities/activity.h"
#include "activities/form.h"
#include "host/host.h"

namespace tw {

class Clock : public TimedActivity {
public:
    Clock(Form& form, LocalClock& localTime) : f(form), m_localTime(localTime) {}

    void Mode_Clock();
    // Leaving TIME, or shutdown: the clock draws no more.
    void stop() { ClockRun = false; }

    bool running() const override { return ClockRun; }
    // The next change of the local second.
    std::optional<int64_t> nextDue() const override { return m_nextSecond; }
    void pass() override;

private:
    Form& f;
    LocalClock& m_localTime;
    bool ClockRun = false;
    int64_t m_nextSecond = 0;
};

} // namespace tw
