// The device: the window object's state and procedures, driven by injected
// time. The shell calls advance() when nextDeadline() is reached and hands
// every input in with its arrival time; nothing here polls or sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "activities/clock.h"
#include "activities/countdown.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"
#include "app/form.h"
#include "app/scheduler.h"
#include "app/settings.h"
#include "display/clock_kinds.h"
#include "display/skins.h"
#include "display/views.h"
#include "input/dispatcher.h"
#include "input/marker_blink.h"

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
    // it nothing runs and ended() is true.
    void Form_Unload(int16_t Cancel);
    void Quit_Click() { Form_Unload(0); }
    bool ended() const { return m_ended; }

    // Runs every pass, step and timer tick due up to `now`, in time order.
    void advance(int64_t now);
    // When advance() next has work, or nullopt when nothing is due.
    std::optional<int64_t> nextDeadline() const;

    // Inputs, each applied at its arrival time after advancing to it.
    void keyDown(int16_t code, int64_t at);
    void keyUp(int16_t code, int64_t at);
    // One physical click (or the second click of a double click) on a hot area.
    void click(HotArea area, int64_t at);
    void menu(MenuItem item, int64_t at);

    Form& form() { return f; }
    const Form& form() const { return f; }
    const Lcd& lcd() const { return f.lcd; }

private:
    TimedActivity* activeLoop() const;
    void afterInput();

    Form f;
    SlotMachine m_slot{f};
    Shooting m_shooting;
    Clock m_clock{f};
    Stopwatch m_stopwatch{f};
    Countdown m_countdown{f};
    TypeGame m_type{f};
    Skins m_skins{f};
    Views m_views{f};
    ClockKinds m_clockKinds{f};
    SettingsIo m_settings;
    MarkerBlink m_blink{f};
    Dispatcher m_dispatcher;
    // At most one loop runs: every way out of a mode clears its flag.
    const std::array<TimedActivity*, 5> m_loops{&m_shooting, &m_slot, &m_stopwatch, &m_countdown, &m_clock};
    // Everything timed: add a timed thing here and both advance() and
    // nextDeadline() see it.
    Scheduler m_scheduler;
    std::optional<std::string> m_startupError;
    bool m_ended = false;
};

} // namespace tw
