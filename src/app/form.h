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

inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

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

    // Mode state machine.
    int16_t ModeNo = 0;
    int16_t ModeLimit = 1;
    int16_t CountType = 0;
    int16_t CountdownSelect = 0;
    int16_t A_Down = 0;
    int16_t B_Down = 0;

    // Shooting measurement.
    int16_t ShotState = 0;
    int16_t ShotRunning = 0;
    int16_t A_Count = 0;
    int16_t B_Count = 0;
    int16_t ShotTotal = 0;
    int16_t BestScore = 0;
    int16_t ScoreBlinkOn = 0;
    int16_t ScoreBlinkPhase = 0;
    int16_t ShotSecondsLeft = 0;

    // Clock, stopwatch, countdown.
    int16_t ClockRun = 0;
    int16_t StopState = 0;
    int16_t StopRun = 0;
    int16_t CountdownRun = 0;
    int16_t CountMin = 0;
    int16_t CountSec = 0;

    // TYPE game.
    int16_t TypePos = 0;
    std::array<int16_t, 100> TypeItems{};

    // Slot machine; the reel values live across the passes of one spin.
    int16_t SlotSpinning = 0;
    int16_t SlotStopped = 0;
    int16_t SlotReels = 1;
    std::array<int16_t, 4> SlotReel{};
    int16_t SlotTop = 6;

    // Blink phases of the mode marker.
    int16_t Timer1Phase = 1;
    int16_t ModeBlinkPhase = 1;

    // Appearance.
    int16_t SkinNo = 0;
    int16_t ViewType = 0;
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
