// What the device hands its host when a shooting run or a TYPE race is over,
// and the host service that takes it. Nothing here changes how the device
// plays: a host that drops everything is as good as one that keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class HitButton : uint8_t { A, B };
// How the hit arrived: a key press, a click on the painted button, or a
// bound button of a game controller.
enum class HitSource : uint8_t { Key, Click, Pad };
inline constexpr int kHitSourceCount = 3;

// What a run's source says for the keyboard and the mouse. They are data,
// stable in every language; a controller is named as the kernel names it.
inline constexpr const char* kKeyboardSource = "keyboard";
inline constexpr const char* kMouseSource = "mouse";

// How a press arrived and what played it, as it travels with its input.
// `name` is borrowed for the press's handling only.
struct HitFrom {
    HitSource source = HitSource::Key;
    std::string_view name = kKeyboardSource;
};

struct Hit {
    int32_t ms = 0; // arrival after the run's first hit, which is at 0
    HitButton button = HitButton::A;
    HitSource source = HitSource::Key;
    bool operator==(const Hit&) const = default;
};

// The most hits a run keeps: one in every millisecond of its ten seconds,
// the first and the last included. That is a thousand a second, the fastest
// an ordinary keyboard or pad is polled and some fifty times a hand's rate;
// a run beyond it is no player, and keeping its every hit would let one run
// of a stuck script weigh megabytes in the history and slow every reader.
inline constexpr int kMaxRunHits = 10'001;

// A shooting run that lasted its full ten seconds.
struct ShotRun {
    int64_t startedAt = 0; // wall clock of the first hit, ms since 1970-01-01 UTC
    int score = 0;
    int aCount = 0;
    int bCount = 0;
    bool newBest = false;
    // The counted hits in arrival order, the first kMaxRunHits of them.
    std::vector<Hit> hits;
    // What played it: "keyboard", "mouse" or a controller's name, each one
    // used in the order first used, joined with ", ". Empty: not known.
    std::string source;
    bool operator==(const ShotRun&) const = default;
};

// A finished TYPE race: 99 digits typed.
struct TypeRace {
    int64_t startedAt = 0; // wall clock of the first correct digit, ms since 1970-01-01 UTC
    int64_t elapsedMs = 0; // from the first correct digit to the 99th
    bool operator==(const TypeRace&) const = default;
};

class RunHistory {
public:
    virtual ~RunHistory() = default;
    // The wall clock in ms since 1970-01-01 UTC. Read once per run.
    virtual int64_t wallClockMs() = 0;
    // Called once when a run or race has ended. Must return quickly and
    // never fail: storing is the host's business, and a host that cannot
    // store says so in its own way. A run marked as a new best is handed
    // over before its best is stored, and is kept (on disk if it can be)
    // when this returns, so a kill in between never leaves a best without
    // its run.
    virtual void shotRunFinished(const ShotRun& run) = 0;
    virtual void typeRaceFinished(const TypeRace& race) = 0;
    // The last run handed over was marked as a new best, but the store held
    // one as good or better (another instance stored it): the mark goes.
    virtual void lastRunNotBest() = 0;
};

} // namespace tw
