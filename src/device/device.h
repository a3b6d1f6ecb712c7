// The device: the window object's state and procedures, driven by injected
// time. The shell calls advance() when nextDeadline() is reached and hands
// every input in with its arrival time; nothing here polls or sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
#include "device/reading.h"
#include "device/scheduler.h"
#include "device/settings.h"
#include "host/host.h"
#include "parts/clock_kinds.h"
#include "parts/skins.h"
#include "parts/views.h"

namespace tw {

class Device : private ShootingHost {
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

    // The window object's shared state, read-only: the shell reads the hot
    // areas and the menu's check marks from it.
    const Form& form() const { return f; }
    const Lcd& lcd() const { return f.lcd; }
    // What the LCD shows, as facts to put into words.
    Reading reading() const
    {
        return readingOf(f, ReadingSources{m_shooting, m_stopwatch, m_countdown, m_slot, m_type});
    }

private:
    TimedActivity* activeLoop() const;
    void afterInput();

    // ShootingHost: the best score lives in the settings.
    std::optional<int16_t> storedBestScore() override;
    std::optional<int16_t> newBestScore(int16_t score) override;

    Services m_services;
    Form f;
    TypeGame m_type{f, *m_services.random, m_services.history};
    MarkerBlink m_blink{f, m_type};
    Countdown m_countdown{f};
    Stopwatch m_stopwatch{f, m_countdown, m_blink};
    SlotMachine m_slot{f, *m_services.random};
    Shooting m_shooting{f, *this, m_services.history};
    Clock m_clock{f, *m_services.clock};
    Skins m_skins{f.SkinNo, f.lcd, f.menu, f.hot};
    Views m_views{f.ViewType, f.lcd, f.menu, *m_services.window};
    ClockKinds m_clockKinds{f.ClockType, f.menu};
    SettingsIo m_settings{f, *m_services.store, *m_services.window, m_skins, m_views, m_clockKinds};
    Dispatcher m_dispatcher{f, Activities{m_shooting, m_clock, m_stopwatch, m_countdown, m_slot, m_type, m_views}};
    // At most one loop runs: every way out of a mode clears its flag.
    const std::array<TimedActivity*, 5> m_loops{&m_shooting, &m_slot, &m_stopwatch, &m_countdown, &m_clock};
    // Everything timed (device.cpp): advance() and nextDeadline() both walk
    // it, so they cannot disagree, and a new timed thing is one entry.
    struct Timed;
    std::optional<std::string> m_startupError;
    bool m_ended = false;
};

} // namespace tw
