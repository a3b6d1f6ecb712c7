// Everything the device's rules change, as one plain value: the shared form,
// each activity's data, the random tape's position, what the device last
// read from outside and what waits to leave it. A checkpoint is a copy and a
// rollback an assignment; the procedures and services that work on it are
// bound to it elsewhere and never copied with it.
#pragma once

#include <cstddef>

#include "activities/clock.h"
#include "activities/countdown.h"
#include "activities/form.h"
#include "activities/marker_blink.h"
#include "activities/outbox.h"
#include "activities/outside.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"

namespace tw {

struct State {
    Form f;
    ShootingData shooting;
    ClockData clock;
    StopwatchData stopwatch;
    CountdownData countdown;
    SlotData slot;
    TypeData type;
    MarkerBlinkData blink;
    // The next draw on the random tape.
    size_t draw = 0;
    Outside outside;
    Outbox outbox;
};

} // namespace tw
