// The device: the window object's state and procedures, driven by injected
// time. The shell calls advance() when nextDeadline() is reached and hands
// every input in with its arrival time; nothing here polls or sleeps.
//
// Input counts at its stamp even when it is handed in after the device has
// been advanced past it (a program held up by a busy desktop reads its queue
// late, and a timer may fire first): the device keeps its state as it was at
// recent moments and the inputs since, goes back to the last such moment
// before the late stamp and plays everything again in stamp order. What
// leaves the device (a finished run for the history, a new best for the
// settings) waits until commit() says no earlier input can still come.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "activities/clock.h"
#include "activities/countdown.h"
#include "activities/form.h"
#include "activities/marker_blink.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"
#include "device/dispatcher.h"
#include "device/random_tape.h"
#include "device/reading.h"
#include "device/scheduler.h"
#include "device/settings.h"
#include "host/host.h"
#include "parts/clock_kinds.h"
#include "parts/skins.h"
#include "parts/views.h"

namespace tw {

class Device : private ShootingHost, private RunHistory {
public:
    explicit Device(const Services& services);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Startup at time `now`. A stored setting that does not convert stops it:
    // startupError() then holds the description to show, and the device
    // waits for acknowledgeStartupError().
    void Form_Load(int64_t now);
    const std::optional<std::string>& startupError() const { return m_startupError; }
    void acknowledgeStartupError();

    // Stores the settings (Cancel 2: resets them) and ends the device; after
    // it nothing runs and ended() is true. `Cancel` is the original design's
    // name for the argument; it never cancels anything.
    void Form_Unload(int16_t Cancel);
    void Quit_Click() { Form_Unload(0); }
    bool ended() const { return m_ended; }
    // Stores the settings as Form_Unload does, without ending: a session
    // manager asks for this before a logout that may still be cancelled.
    void saveSettings();

    // Runs every pass, step and timer tick due up to `now`, in time order.
    void advance(int64_t now);
    // When advance() next has work, or nullopt when nothing is due.
    std::optional<int64_t> nextDeadline() const;

    // Inputs, each applied at its arrival time after advancing to it. An
    // input stamped before the time the device has reached is played in its
    // place; one stamped before committed() counts at committed(). A menu
    // command and Z act on the desktop window, which cannot be taken back:
    // they count at the time reached at the latest and commit it.
    void keyDown(int16_t code, int64_t at);
    void keyUp(int16_t code, int64_t at);
    // A game controller's button bound to key `code` went down; `controller`
    // is its name, which the run it plays records. Its release is a keyUp().
    void padDown(int16_t code, const std::string& controller, int64_t at);
    // One physical click (or the second click of a double click) on a hot area.
    void click(HotArea area, int64_t at);
    void menu(MenuItem item, int64_t at);

    // The host promises that every input stamped before `upTo` has been handed
    // in. What the device did up to then is final: finished runs and races
    // go to the history and a new best to the settings. Later than the time
    // reached counts as the time reached. The device commits by itself what
    // lies more than kLongestHoldUpMs behind the time reached.
    void commit(int64_t upTo);
    int64_t committed() const { return m_committed; }
    static constexpr int64_t kLongestHoldUpMs = 60'000;

    // The window object's shared state, read-only: the shell reads the hot
    // areas and the menu's check marks from it.
    const Form& form() const { return m_s.f; }
    const Lcd& lcd() const { return m_s.f.lcd; }
    // What the LCD shows, as facts to put into words.
    Reading reading() const
    {
        return readingOf(m_s.f, ReadingSources{m_s.shooting, m_s.stopwatch, m_s.countdown, m_s.slot, m_s.type});
    }

private:
    // One input or advance, as handed in.
    struct Input {
        enum class Kind : uint8_t { Advance, KeyDown, KeyUp, Click, Menu };
        Kind kind = Kind::Advance;
        int16_t what = 0; // the key code, hot area or menu item
        int64_t at = 0;
        // A KeyDown from a controller: its name in m_padNames. A replay
        // needs it to record the same source.
        int32_t pad = -1;
    };

    // Everything the device's rules change, and nothing else: a rollback
    // restores it whole. The parts refer to one another by reference; a copy
    // refers to the parts it was copied from, so a copy is only ever put back
    // in the place it was taken from.
    struct State {
        State(Device& device, const Services& services);
        State(const State&) = default;
        State& operator=(const State&) = delete;
        TimedActivity* activeLoop() const;

        Form f;
        TypeGame type;
        MarkerBlink blink;
        Countdown countdown;
        Stopwatch stopwatch;
        SlotMachine slot;
        Shooting shooting;
        Clock clock;
        Skins skins;
        Views views;
        ClockKinds clockKinds;
        SettingsIo settings;
        Dispatcher dispatcher;
        // At most one loop runs: every way out of a mode clears its flag.
        const std::array<TimedActivity*, 5> loops;
    };

    // The state at a moment, with where the inputs and the random draws
    // since then begin.
    struct Checkpoint {
        int64_t at;
        size_t input;
        size_t draw;
        State state;
    };

    struct BestScore {
        int16_t score;
    };
    // Something for the host that waits for its time to be committed; `at`
    // is when the device did it.
    struct HeldEffect {
        int64_t at;
        std::variant<ShotRun, TypeRace, BestScore> what;
    };

    void take(Input in);
    void apply(const Input& in);
    void step(int64_t now);
    void dispatch(const Input& in);
    void afterInput();
    void replayWith(Input late);
    void restore(const Checkpoint& checkpoint);
    void release(HeldEffect& effect);
    void hold(HeldEffect effect);
    bool actsOnWindow(const Input& in) const;

    // ShootingHost: the best score lives in the settings.
    std::optional<int16_t> storedBestScore() override;
    std::optional<int16_t> newBestScore(int16_t score) override;
    // RunHistory, as the activities see it: runs wait here for their time.
    int64_t wallClockMs() override;
    void shotRunFinished(const ShotRun& run) override;
    void typeRaceFinished(const TypeRace& race) override;
    void lastRunNotBest() override;

    Services m_services;
    RandomTape m_random;
    State m_s;
    // Everything timed (device.cpp): advance() and nextDeadline() both walk
    // it, so they cannot disagree, and a new timed thing is one entry.
    struct Timed;

    // Oldest first; the first is at or before m_committed.
    std::deque<Checkpoint> m_checkpoints;
    // Everything handed in since the first checkpoint, in the order played.
    std::vector<Input> m_inputs;
    std::vector<HeldEffect> m_held;
    // Every controller name a press came with, each once; never shrinks, so
    // an index in an input stays good.
    std::vector<std::string> m_padNames;
    int64_t m_committed = 0;
    // The latest time the host has told of: its "now".
    int64_t m_latest = 0;
    // While an input is played again, what it hands the host was handed over
    // (or is held) already.
    bool m_replaying = false;
    std::optional<std::string> m_startupError;
    bool m_ended = false;
};

} // namespace tw
