// The device's modes, each as one unit with one interface: what SELECT does
// on entering it, what START, A, B and the digits do in it, which timed
// activities run in it and how its LCD reads. The dispatcher, the scheduler
// and the reading look a mode up here by ModeNo; the list of modes is
// written once, in Modes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "activities/activity.h"
#include "activities/clock.h"
#include "activities/countdown.h"
#include "activities/form.h"
#include "activities/marker_blink.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"
#include "device/reading.h"
#include "host/run_history.h"

namespace tw {

class ModeRules {
public:
    virtual ~ModeRules() = default;
    // SELECT has just made this the mode, after the common steps every
    // SELECT takes (device/dispatcher.cpp).
    virtual void enter() = 0;
    virtual void start() {}
    virtual void buttonA(const HitFrom&) {}
    virtual void buttonB(const HitFrom&) {}
    virtual void digit(int16_t) {}
    // SELECT may not leave the mode now.
    virtual bool holdsSelect() const { return false; }
    // The timed activities that may run in this mode.
    virtual std::span<TimedActivity* const> loops() const { return {}; }
    // What the LCD shows in this mode, as facts.
    virtual void read(Reading& r) const = 0;
};

// Every mode's rules, bound to the form and the activities.
struct Modes {
    Modes(Form& f, Shooting& shooting, Clock& clock, Stopwatch& stopwatch, Countdown& countdown, SlotMachine& slot,
          TypeGame& type);
    Modes(const Modes&) = delete;
    Modes& operator=(const Modes&) = delete;
    ~Modes();

    ModeRules& of(Mode mode) const { return *m_byMode[static_cast<size_t>(mode)]; }
    // The activity whose loop runs, if one does: at most one, as every way
    // out of a mode clears its flag.
    TimedActivity* activeLoop() const;

private:
    struct Units;
    std::unique_ptr<Units> m_units;
    std::array<ModeRules*, kModeCount> m_byMode{};
};

} // namespace tw
