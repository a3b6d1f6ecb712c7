// What the LCD shows, as facts that can be put into words: the mode as the
// LCD names it, what its activity is doing, and the figures on the glass.
// The shell words it for a screen reader; moment() says which changes are
// worth telling at once.
#pragma once

#include <array>
#include <cstdint>

#include "activities/countdown.h"
#include "activities/form.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"
#include "parts/lcd.h"

namespace tw {

// What the mode's activity is doing, as far as the LCD tells it.
enum class Phase : uint8_t {
    Best,     // STNG: the best score
    Ready,    // STNG: armed; the best, and the 10 seconds to come
    Counting, // STNG: a run; the hits so far and the seconds left
    Score,    // STNG: a run's score, the seconds at 0
    Clock,    // TIME
    Reset,    // STOP: at zero
    Running,  // STOP: the time running
    Stopped,  // STOP: the time held
    Split,    // STOP: a split held while the time runs on
    Preset,   // CNTD: the minutes it will count down from
    Down,     // CNTD: counting down
    Up,       // CNTD: at 0:00
    Reels,    // SLOT: the reels standing
    Spinning, // SLOT: spinning, perhaps some reels stopped already
    Waiting,  // TYPE: the first digits; the race starts with the first right one
    Typing,   // TYPE: a race; the next digits and how many are done
    Finished, // TYPE: the race's time
};

// A time on the LCD as far as it goes: the clock's hours, minutes and
// seconds; the stopwatch's and TYPE's minutes to hundredths; the countdown's
// minutes and seconds.
struct ShownTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    bool operator==(const ShownTime&) const = default;
};

struct Reading {
    Label mode = Label::STNG; // mode 2 reads STOP or CNTD, as its label does
    Phase phase = Phase::Best;
    int count = 0;        // STNG: the number shown (best, hits, score); TYPE: the digits typed
    int seconds = 0;      // STNG: the seconds shown
    bool newBest = false; // STNG: the score blinks as a new best
    bool about = false;   // TIME: an about clock, minutes to the half hour and no seconds
    ShownTime time;       // TIME, STOP, CNTD, and TYPE's result
    // SLOT: the reels in play, left to right; TYPE: the digits to type next.
    std::array<int8_t, 4> digits{};
    int digitCount = 0;
    int stopped = 0; // SLOT: reels a spin has stopped so far

    bool operator==(const Reading&) const = default;

    // The part of a reading whose change is worth telling at once: the mode,
    // the phase, and within a phase what a press changes (the time a stop or
    // split holds, a preset, a stopped reel, the reel count) or a
    // countdown's minutes, rounded up. A running stopwatch, a run's hits and
    // a clock's seconds change none of it.
    struct Moment {
        Label mode;
        Phase phase;
        int detail;
        bool operator==(const Moment&) const = default;
    };
    Moment moment() const;
};

// What each mode's LCD reads as: the figures are read off the LCD (a slot
// hidden by a blink still counts), the phase from the activity. The mode's
// rules (device/modes.h) say which applies.
void readShooting(const Form& f, const Shooting& shooting, Reading& r);
void readClock(const Form& f, Reading& r);
void readStopwatch(const Form& f, const Stopwatch& stopwatch, Reading& r);
void readCountdown(const Form& f, const Countdown& countdown, Reading& r);
void readSlot(const Form& f, const SlotMachine& slot, Reading& r);
void readType(const Form& f, const TypeGame& type, Reading& r);

} // namespace tw
