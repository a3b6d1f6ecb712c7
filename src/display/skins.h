// The five faces and which hot areas each one activates.
#pragma once

#include "app/form.h"

namespace tw {

class Skins {
public:
    explicit Skins(Form& form) : f(form) {}
    // SKIN0_Click .. SKIN4_Click; any other number selects skin 0.
    void select(int n);
    void SKIN0_Click() { select(0); }
    void SKIN1_Click() { select(1); }
    void SKIN2_Click() { select(2); }
    void SKIN3_Click() { select(3); }
    void SKIN4_Click() { select(4); }

private:
    Form& f;
};

} // namespace tw
