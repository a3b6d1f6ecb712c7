// The command dispatcher: every key press, every click on a painted button
// and the startup's entry into the stored mode end here.
#pragma once

#include <cstdint>

#include "activities/form.h"
#include "host/run_history.h"
#include "parts/key_codes.h"

namespace tw {

class Stopwatch;
class Views;
struct Modes;

class Dispatcher {
public:
    Dispatcher(Form& form, const Modes& modes, Stopwatch& stopwatch, Views& views)
        : f(form), m_modes(modes), m_stopwatch(stopwatch), m_views(views)
    {
    }

    // No shift state is handed in: Shift, Ctrl and Alt with a key act as the
    // key alone. `from` says how the press arrived, for a run's record.
    void Form_KeyDown(int16_t KeyCode, const HitFrom& from = {});
    void Form_KeyUp(int16_t KeyCode);

private:
    void select();

    Form& f;
    const Modes& m_modes;
    Stopwatch& m_stopwatch;
    Views& m_views;
};

} // namespace tw
