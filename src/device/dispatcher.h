// The command dispatcher: every key press, every click on a painted button
// and the startup's entry into the stored mode end here.
#pragma once

#include <cstdint>

#include "activities/form.h"
#include "host/run_history.h"
#include "parts/key_codes.h"

namespace tw {

class Shooting;
class Clock;
class Stopwatch;
class Countdown;
class SlotMachine;
class TypeGame;
class Views;

// What the dispatcher works on: each activity, through its named procedures.
struct Activities {
    Shooting& shooting;
    Clock& clock;
    Stopwatch& stopwatch;
    Countdown& countdown;
    SlotMachine& slot;
    TypeGame& type;
    Views& views;
};

class Dispatcher {
public:
    Dispatcher(Form& form, Activities activities) : f(form), m_activities(activities) {}

    // No shift state is handed in: Shift, Ctrl and Alt with a key act as the
    // key alone. `from` says how the press arrived, for a run's record.
    void Form_KeyDown(int16_t KeyCode, const HitFrom& from = {});
    void Form_KeyUp(int16_t KeyCode);

private:
    void select();
    void start();
    void buttonA(const HitFrom& from);
    void buttonB(const HitFrom& from);

    Form& f;
    Activities m_activities;
};

} // namespace tw
