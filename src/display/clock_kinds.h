// The four clock kinds chosen from the menu; the clock reads ClockType.
#pragma once

#include "app/form.h"

namespace tw {

class ClockKinds {
public:
    explicit ClockKinds(Form& form) : f(form) {}
    // 0 CLOCK_24, 1 CLOCK_12, 2 CLOCK_24_ABOUT, 3 CLOCK_12_ABOUT.
    void select(int kind);
    void CLOCK_24_Click() { select(0); }
    void CLOCK_12_Click() { select(1); }
    void CLOCK_24_ABOUT_Click() { select(2); }
    void CLOCK_12_ABOUT_Click() { select(3); }

private:
    Form& f;
};

} // namespace tw
