// An activity that takes time. The device runs it as a state machine: its
// loop flag says whether it runs, and instead of polling, the scheduler calls
// pass() at every moment the activity's display or state can change (its
// nextDue()) and once more at every input, in time order.
#pragma once

#include <cstdint>
#include <optional>

namespace tw {

class TimedActivity {
public:
    virtual ~TimedActivity() = default;
    // The activity's run flag is set.
    virtual bool running() const = 0;
    // The earliest time after the last pass at which a pass changes
    // something, or nothing while only an input can; asked while running().
    virtual std::optional<int64_t> nextDue() const = 0;
    // One pass of the loop at the form's current time. Tests the run flag
    // first, as the loop would at the top of a pass.
    virtual void pass() = 0;
};

} // namespace tw
