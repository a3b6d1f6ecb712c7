// Tick handlers of Timer1 (stopwatch split) and ModeBlink (TYPE game), which
// blink the mode marker.
#pragma once

#include "app/form.h"

namespace tw {

class MarkerBlink {
public:
    explicit MarkerBlink(Form& form) : f(form) {}
    void Timer1_Timer();
    void ModeBlink_Timer();

private:
    Form& f;
};

} // namespace tw
