// TIME: the local time of day in four kinds.
#pragma once

#include "activities/activity.h"
#include "activities/form.h"
#include "activities/outside.h"
#include "host/host.h"

namespace tw {

// The clock's state: plain data, kept in the device's state.
struct ClockData {
    bool ClockRun = false;
    int64_t nextSecond = 0;
};

class Clock : public TimedActivity {
public:
    // The local time comes from `outside`, as the device last read it.
    Clock(Form& form, ClockData& data, const Outside& outside) : f(form), d(data), m_outside(outside) {}

    void Mode_Clock();
    // Leaving TIME, or shutdown: the clock draws no more.
    void stop() { d.ClockRun = false; }

    bool running() const override { return d.ClockRun; }
    // The next change of the local second.
    std::optional<int64_t> nextDue() const override { return d.nextSecond; }
    void pass() override;

private:
    Form& f;
    ClockData& d;
    const Outside& m_outside;
};

} // namespace tw
