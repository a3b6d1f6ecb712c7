// Stand-ins for the host services, and a rig that drives a device through a
// scripted timeline in virtual time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "device/device.h"
#include "host/ticks.h"
#include "parts/key_codes.h"

namespace tw {

// Readable failure messages for positions.
inline void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

} // namespace tw

namespace tw::test {

class FakeStore : public SettingsStore {
public:
    std::optional<std::string> GetSetting(const std::string& section, const std::string& key) override;
    void SaveSetting(const std::string& section, const std::string& key, const std::string& text) override;
    void flush() override { ++flushes; }
    // Decides and stores at once; counts as a flush.
    std::optional<std::string> update(const std::string& section, const std::string& key,
                                      const Decide& decide) override;

    void set(const std::string& section, const std::string& key, const std::string& text)
    {
        values[{section, key}] = text;
    }
    std::optional<std::string> value(const std::string& section, const std::string& key) const;

    std::map<std::pair<std::string, std::string>, std::string> values;
    // Each key saved with the text saved, in the order of saving.
    using Writes = std::vector<std::pair<std::string, std::string>>;
    Writes writes;
    int flushes = 0;
};

// Local time that moves with the device's virtual clock: the time of day at
// tick `base` is `startSeconds` after midnight.
class FakeClock : public LocalClock {
public:
    explicit FakeClock(const int64_t* tick) : m_tick(tick) {}
    void setTime(int h, int m, int s, int msIntoSecond = 0);
    TimeOfDay now() override;

private:
    const int64_t* m_tick;
    int64_t m_base = 0;
    int64_t m_msOfDayAtBase = 0;
};

// Returns a fixed sequence, cycling; counts reseeds.
class FakeRandom : public RandomSource {
public:
    void reseed() override { ++reseeds; }
    double next() override;
    std::vector<double> sequence{0.0};
    size_t pos = 0;
    int reseeds = 0;
};

class FakeWindow : public WindowHost {
public:
    Point position() override { return pos; }
    void move(Point p) override
    {
        pos = p;
        ++moves;
    }
    std::vector<Rect> screens() override { return monitors; }
    void setShape(View v) override { shape = v; }
    void setTopMost(bool on) override
    {
        topMost = on;
        shown = true;
    }
    void minimize() override { minimized = true; }

    Point pos{100, 100};
    std::vector<Rect> monitors{{0, 0, 1024, 768}};
    std::optional<View> shape;
    bool topMost = false;
    bool shown = false;
    bool minimized = false;
    int moves = 0;
};

// Keeps what the device hands over; the wall clock is whatever the test sets.
class FakeHistory : public RunHistory {
public:
    int64_t wallClockMs() override { return wallClock; }
    void shotRunFinished(const ShotRun& run) override { runs.push_back(run); }
    void typeRaceFinished(const TypeRace& race) override { races.push_back(race); }
    void lastRunNotBest() override { runs.back().newBest = false; }

    int64_t wallClock = 1'700'000'000'000;
    std::vector<ShotRun> runs;
    std::vector<TypeRace> races;
};

// The boot and monotonic clocks of a computer that can be suspended: both
// run together, and only the boot clock goes on while suspended.
class FakeTickClocks : public TickClocks {
public:
    FakeTickClocks(int64_t bootStart, int64_t monotonicStart) : boot(bootStart), mono(monotonicStart) {}
    int64_t bootMs() override { return boot; }
    int64_t monotonicMs() override { return mono; }
    void run(int64_t ms)
    {
        boot += ms;
        mono += ms;
    }
    void suspend(int64_t ms) { boot += ms; }
    // The X server's stamp of an event it saw `msAgo` ago.
    uint64_t serverStamp(int64_t msAgo = 0) const { return static_cast<uint32_t>(mono - msAgo); }

    int64_t boot;
    int64_t mono;
};

// The popup menu's entry for an item.
inline const MenuEntry& entryOf(MenuItem item)
{
    for (const MenuEntry& e : menuTree()) {
        if (e.item == item)
            return e;
    }
    return menuTree().front();
}

// A device with fake services, started at a chosen tick.
class Rig {
public:
    explicit Rig(int64_t startTick = 1'000'000);

    // Starts the device (the store may be filled first).
    Device& load();
    // Starts the device over another settings store.
    Device& load(SettingsStore& other);

    // Moves the virtual clock to `ms` after the start tick and advances.
    void at(int64_t ms);
    // Moves the clock on by `ms` and advances.
    void wait(int64_t ms) { at(elapsed() + ms); }
    int64_t elapsed() const { return now - start; }

    void press(int16_t code);
    void release(int16_t code);
    // A press or release stamped `msAgo` before the clock, handed in now.
    void pressLate(int16_t code, int64_t msAgo);
    void releaseLate(int16_t code, int64_t msAgo);
    void tap(int16_t code)
    {
        press(code);
        release(code);
    }
    void click(HotArea area);
    void choose(MenuItem item);

    const Form& form() const { return device->form(); }
    std::string lcd() const { return device->lcd().text(); }
    int marker() const { return device->lcd().marker(); }

    // After every step the rig commits this far behind the clock, as the
    // window does; nothing: only what a test commits itself.
    std::optional<int64_t> commitLag = 0;

    int64_t start;
    int64_t now;
    FakeStore store;
    FakeClock clock{&now};
    FakeRandom random;
    FakeWindow window;
    FakeHistory history;
    std::unique_ptr<Device> device;

private:
    void committed();
};

} // namespace tw::test
