// Normal and compact view, minimising, always in front, and centring.
#pragma once

#include "app/form.h"

namespace tw {

class Views {
public:
    explicit Views(Form& form) : f(form) {}

    void VIEW_MAX_Click();
    void VIEW_COMPACT_Click();
    void VIEW_MIN_Click();
    void TOP_VIEW_Click();
    void MakeRgn_L();
    void MakeRgn_C();
    void Set_FormPos_COMPACT();
    // Z: the whole outer box centred on the monitor that holds the window.
    void centre();

private:
    Form& f;
};

} // namespace tw
