// What leaves the device, kept in its state until the host commits its time:
// a finished run or race for the history, a new best for the settings. Being
// state, it is put back with the rest by a rollback and filled again by the
// replay, so what a late input changes is changed here too and nothing is
// handed over twice.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "host/run_history.h"

namespace tw {

// A run has just set a new best score.
struct NewBest {
    int16_t score = 0;
    bool operator==(const NewBest&) const = default;
};

struct Effect {
    // The device's time when it happened.
    int64_t at = 0;
    // Counted from the device's start: a replay gives what it plays again
    // the numbers it had, so the device knows what it has released already.
    uint64_t serial = 0;
    std::variant<ShotRun, TypeRace, NewBest> what;
};

// A run or race that has ended, as final: what a screen reader is told.
struct Ended {
    int64_t at = 0; // the device's time when it ended
    bool race = false;
    int score = 0;         // a run's score
    bool newBest = false;  // a run's, as the stored best says
    int64_t elapsedMs = 0; // a race's time
    bool operator==(const Ended&) const = default;
};

struct Outbox {
    // In the order they happened.
    std::vector<Effect> effects;
    uint64_t serial = 0;

    template <typename What> void put(int64_t at, What&& what)
    {
        Effect& e = effects.emplace_back();
        e.at = at;
        e.serial = ++serial;
        e.what.template emplace<std::decay_t<What>>(std::forward<What>(what));
    }
    // The best of the new bests still waiting, if any.
    std::optional<int16_t> heldBest() const
    {
        std::optional<int16_t> best;
        for (const Effect& e : effects) {
            if (const auto* b = std::get_if<NewBest>(&e.what); b && (!best || b->score > *best))
                best = b->score;
        }
        return best;
    }
};

} // namespace tw
