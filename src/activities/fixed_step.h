// A periodic step of a timed activity (a second of the shooting run or the
// countdown, a step of the slot reels), measured from when the previous step
// was due rather than from when it was noticed: a step is due once strictly
// more than its length has passed since the reference TimeStart, and taking it
// moves TimeStart on by exactly one length. A late wake-up therefore catches
// up one step per pass, and nothing stretches or drifts.
#pragma once

#include <cstdint>

#include "activities/form.h"

namespace tw {

class FixedStep {
public:
    explicit constexpr FixedStep(int64_t lengthMs) : m_length(lengthMs) {}

    // The first moment at which take() finds a step.
    int64_t due(const Form& f) const { return f.TimeStart + m_length + 1; }

    // Reads the time into TimeNow and TimeElapsed. When a step is due, moves
    // TimeStart on by one length and returns true.
    bool take(Form& f) const
    {
        f.TimeNow = f.now;
        f.TimeElapsed = f.TimeNow - f.TimeStart;
        if (f.TimeElapsed <= m_length)
            return false;
        f.TimeStart = f.TimeNow - (f.TimeElapsed - m_length);
        return true;
    }

private:
    int64_t m_length;
};

} // namespace tw
