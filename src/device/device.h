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
// settings) waits in the state's outbox until commit() says no earlier input
// can still come.
//
// The state (device/state.h) is one plain value: a checkpoint is a copy of
// it and a rollback assigns it back. The procedures that work on it, and the
// services, are bound to it once and stay outside it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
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
#include "activities/views.h"
#include "device/dispatcher.h"
#include "device/modes.h"
#include "device/random_tape.h"
#include "device/reading.h"
#include "device/scheduler.h"
#include "device/settings.h"
#include "device/state.h"
#include "host/host.h"
#include "host/ticks.h"
#include "parts/clock_kinds.h"
#include "parts/skins.h"

namespace tw {

class Device {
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
    // Late inputs wait to be played until the state is next read: a host
    // that has more input queued hands it all in first, and the device plays
    // it in one replay.
    bool replayPending() const;
    // When advance() next has work, or nullopt when nothing is due.
    std::optional<int64_t> nextDeadline() const;

    // Inputs, each applied at its arrival time after advancing to it. An
    // input stamped before the time the device has reached is played in its
    // place; one stamped before committed() counts at committed(). A menu
    // command and Z act on the desktop window at once, and on the device at
    // their stamps like any other input: played again, they leave the
    // window alone.
    void keyDown(int16_t code, int64_t at);
    void keyUp(int16_t code, int64_t at);
    // A game controller's button bound to key `code` went down; `controller`
    // is its name, which the run it plays records. Its release is a keyUp().
    void padDown(int16_t code, const std::string& controller, int64_t at);
    // One physical click (or the second click of a double click) on a hot area.
    void click(HotArea area, int64_t at);
    void menu(MenuItem item, int64_t at);
    // The keyboard focus left the program at `at`: the keys it holds are
    // let go then, as their releases will never come.
    void focusLost(int64_t at);

    // The host promises that every input stamped before `upTo` has been handed
    // in. What the device did up to then is final: finished runs and races
    // go to the history and a new best to the settings. Later than the time
    // reached counts as the time reached. The device commits by itself only
    // what lies more than kLongestHoldUpMs behind the latest time it was
    // told of: no stamp that old is kept (host/ticks.h).
    void commit(int64_t upTo);
    int64_t committed() const { return m_committed; }
    // Whether anything waits for a commit: an effect in the outbox, or input
    // handed in since the last commit. While nothing does, a host need not
    // commit at all.
    bool commitWanted() const
    {
        return !m_s.outbox.effects.empty() || m_replayFrom ||
               (!m_checkpoints.empty() && m_inputs.size() > m_checkpoints.back().input);
    }
    static constexpr int64_t kLongestHoldUpMs = kLongestStampAgeMs;

    // The ends of runs and races that nothing can take back any more, as
    // they were committed, oldest first, each once: what a screen reader is
    // told. The host takes them and the list empties; a host that never
    // takes them gets the last kToldKept.
    std::vector<Ended> takeCommitted() { return std::exchange(m_told, {}); }
    static constexpr size_t kToldKept = 16;

    // The window object's shared state, read-only: the shell reads the hot
    // areas and the menu's check marks from it. Late inputs handed in since
    // the state was last read are played first, all in one replay: reading
    // changes nothing the inputs have not decided already.
    const Form& form() const;
    const Lcd& lcd() const { return form().lcd; }
    // What the LCD shows, as facts to put into words.
    Reading reading() const;
    // Moves whenever the LCD may look different, and never comes back to an
    // earlier value, even when a rollback puts the LCD back: the shell
    // repaints when it differs from the one it painted.
    uint64_t revision() const
    {
        catchUp();
        return m_revision;
    }
    // The stamp of the input the LCD's last change came from, or the time
    // of the step that made it when no input did.
    int64_t lastChangeAt() const
    {
        catchUp();
        return m_changeAt;
    }

    // The state, as a test compares it.
    const State& state() const
    {
        catchUp();
        return m_s;
    }

private:
    // One input or advance, as handed in.
    struct Input {
        enum class Kind : uint8_t { Advance, KeyDown, KeyUp, Click, Menu, FocusLost };
        Kind kind = Kind::Advance;
        int16_t what = 0; // the key code, hot area or menu item
        int64_t at = 0;
        // A KeyDown from a controller: its name, which the run records.
        std::string pad;
    };

    // The state at a moment, with where the inputs and the random draws
    // since then begin.
    struct Checkpoint {
        int64_t at;
        size_t input;
        State state;
    };

    // The desktop window as the device's procedures see it: while inputs are
    // played again it is left alone, as they acted on it already.
    class Window : public WindowHost {
    public:
        explicit Window(WindowHost& host) : m_host(host) {}
        Point position() override { return m_host.position(); }
        void move(Point p) override
        {
            if (!quiet)
                m_host.move(p);
        }
        std::vector<Rect> screens() override { return m_host.screens(); }
        void setShape(View v) override
        {
            if (!quiet)
                m_host.setShape(v);
        }
        void setTopMost(bool on) override
        {
            if (!quiet)
                m_host.setTopMost(on);
        }
        void minimize() override
        {
            if (!quiet)
                m_host.minimize();
        }
        bool quiet = false;

    private:
        WindowHost& m_host;
    };

    // Everything that works on the state, bound to it once: a rollback
    // assigns the state in place, so the bindings stay good.
    struct Procedures {
        Procedures(State& s, RandomSource& random, SettingsStore& store, WindowHost& window);
        TimedActivity* activeLoop() const;

        Form& f;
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
        Modes modes;
        Dispatcher dispatcher;
    };

    void take(Input in);
    void apply(const Input& in);
    void step(int64_t now);
    void dispatch(const Input& in);
    void afterInput();
    void placeLate(Input late);
    void catchUp();
    // The replay that reading waits for; the device is never a const object.
    void catchUp() const { const_cast<Device*>(this)->catchUp(); }
    void readOutside(bool best);
    void noteChanges(int64_t at);
    void release(const Effect& effect);
    bool actsOnWindow(const Input& in) const;

    Services m_services;
    State m_s;
    RandomTape m_random;
    Window m_window;
    Procedures m_p;
    // Everything timed (device.cpp): advance() and nextDeadline() both walk
    // it, so they cannot disagree, and a new timed thing is one entry.
    struct Timed;

    // Oldest first; the first is at or before m_committed.
    std::deque<Checkpoint> m_checkpoints;
    // Everything handed in since the first checkpoint, in the order played.
    std::vector<Input> m_inputs;
    // Late inputs are placed in m_inputs at once and played when the state
    // is next needed: from this checkpoint, with the window acting for the
    // late Z or menu commands at these indexes and for nothing else.
    std::optional<size_t> m_replayFrom;
    std::vector<size_t> m_unplayed;
    // The last effect released, by its serial.
    uint64_t m_released = 0;
    std::vector<Ended> m_told;
    void tell(const Ended& ended);
    // The LCD's own count of changes when last looked at, the revision the
    // shell sees, and the stamp the last change came from.
    uint64_t m_lcdChanges = 0;
    uint64_t m_revision = 0;
    int64_t m_changeAt = 0;
    int64_t m_committed = 0;
    // The latest time the host has told of: its "now".
    int64_t m_latest = 0;
    std::optional<std::string> m_startupError;
    bool m_ended = false;
};

} // namespace tw
