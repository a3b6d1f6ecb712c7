// The window object's state: every form variable of the device, the LCD, the
// three timer controls and the borrowed host services. Activities and the
// dispatcher share it; each one documents which variables it owns.
#pragma once

#include <array>
#include <cstdint>

#include "app/host.h"
#include "app/run_history.h"
#include "display/lcd.h"
#include "display/menu.h"
#include "input/blink_timer.h"
#include "input/hot_areas.h"

namespace tw {

// The device's modes, in SELECT's order; the value is ModeNo as stored.
enum class Mode : int16_t { STNG = 0, TIME = 1, STOP = 2, SLOT = 3, TYPE = 4 };

// What mode 2 shows (CountType).
enum class CountFace : int16_t { Countdown = 0, Stopwatch = 1 };

// ShotState.
enum class ShootingState : int16_t { Idle = 0, Armed = 1, Running = 2 };

// StopState: what the stopwatch's loop does in each state.
enum class StopwatchState : int16_t {
    Reset = 0,    // 00:00 00 shown, no loop
    Running = 1,  // live display
    Stopped = 2,  // display frozen at the last reading
    Resuming = 3, // the loop leaves the stopped time out, then runs
    Split = 5,    // timing goes on, display frozen
    NewSplit = 9, // the loop shows one new reading, then Split
};

// CountdownRun.
enum class CountdownState : int16_t { Idle = 0, Counting = 1, Finished = 2 };

struct Services {
    SettingsStore* store = nullptr;
    LocalClock* clock = nullptr;
    RandomSource* random = nullptr;
    WindowHost* window = nullptr;
    // Takes finished runs and races; none: they are not kept.
    RunHistory* history = nullptr;
};

struct Form {
    Services host;
    // The core's current time in milliseconds of the monotonic tick.
    int64_t now = 0;

    // Mode state machine. ModeLimit: SELECT reaches modes 0 .. ModeLimit + 1.
    Mode ModeNo = Mode::STNG;
    int16_t ModeLimit = 1;
    CountFace CountType = CountFace::Countdown;
    int16_t CountdownSelect = 0;
    bool A_Down = false;
    bool B_Down = false;

    // Shooting measurement.
    ShootingState ShotState = ShootingState::Idle;
    bool ShotRunning = false;
    int16_t A_Count = 0;
    int16_t B_Count = 0;
    int16_t ShotTotal = 0;
    int16_t BestScore = 0;
    bool ScoreBlinkOn = false;
    int16_t ScoreBlinkPhase = 0;
    int16_t ShotSecondsLeft = 0;

    // Clock, stopwatch, countdown.
    bool ClockRun = false;
    StopwatchState StopState = StopwatchState::Reset;
    bool StopRun = false;
    CountdownState CountdownRun = CountdownState::Idle;
    int16_t CountMin = 0;
    int16_t CountSec = 0;

    // TYPE game.
    int16_t TypePos = 0;
    std::array<int16_t, 100> TypeItems{};

    // Slot machine; the reel values live across the passes of one spin.
    bool SlotSpinning = false;
    int16_t SlotStopped = 0;
    int16_t SlotReels = 1;
    std::array<int16_t, 4> SlotReel{};
    int16_t SlotTop = 6;

    // Blink phases of the mode marker.
    int16_t Timer1Phase = 1;
    int16_t ModeBlinkPhase = 1;

    // Appearance.
    int16_t SkinNo = 0;
    View ViewType = View::Normal;
    int16_t ClockType = 0;

    // Shared millisecond fields of the timed activities.
    int64_t TimeStart = 0;
    int64_t TimeNow = 0;
    int64_t TimeElapsed = 0;

    BlinkTimer Timer1;
    BlinkTimer ModeBlink;
    BlinkTimer ScoreBlink;

    Lcd lcd;
    Menu menu;
    HotAreas hot;
};

} // namespace tw
