// The window object's shared state: what several parts of the device read or
// write, and nothing else. Each activity keeps its own state and changes
// another's only through that activity's procedures. Whoever works on it
// calls it `f`, so `f.ModeNo` reads as the original design's `ModeNo`; the
// variables keep the original's names (ARCHITECTURE.md, glossary).
#pragma once

#include <cstdint>

#include "parts/blink_timer.h"
#include "parts/clock_kinds.h"
#include "parts/geometry.h"
#include "parts/hot_areas.h"
#include "parts/lcd.h"
#include "parts/menu.h"

namespace tw {

// The device's modes, in SELECT's order; the value is ModeNo as stored.
enum class Mode : int16_t { STNG = 0, TIME = 1, STOP = 2, SLOT = 3, TYPE = 4 };
inline constexpr int kModeCount = 5;

// What mode 2 shows (CountType).
enum class CountFace : int16_t { Countdown = 0, Stopwatch = 1 };

struct Form {
    // The core's current time in milliseconds of the monotonic tick.
    int64_t now = 0;

    // Mode state machine. ModeLimit: SELECT reaches modes 0 .. ModeLimit + 1.
    Mode ModeNo = Mode::STNG;
    int16_t ModeLimit = 1;
    CountFace CountType = CountFace::Countdown;
    // Held flags of the A and B buttons.
    bool A_Down = false;
    bool B_Down = false;

    // Appearance.
    int16_t SkinNo = 0;
    View ViewType = View::Normal;
    ClockKind ClockType = ClockKind::CLOCK_24;

    // Millisecond fields of whichever timed activity runs; only one does.
    int64_t TimeStart = 0;
    int64_t TimeNow = 0;
    int64_t TimeElapsed = 0;

    // The timer controls under their original names: Timer1 blinks the mode
    // marker during a stopwatch split, ModeBlink during a TYPE game,
    // ScoreBlink the score after a new best.
    BlinkTimer Timer1;
    BlinkTimer ModeBlink;
    BlinkTimer ScoreBlink;

    Lcd lcd;
    Menu menu;
    HotAreas hot;
};

} // namespace tw
