// What a finished shooting run says about the player: hits in each second,
// the fastest stretch, how even the rhythm was, and signs that a machine or
// a worn switch rather than a hand made the hits. Informative only: nothing
// here touches the score.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/run_history.h"

namespace tw {

// A stretch of this many intervals in a row is long enough that evenness
// cannot be luck; auto-fire switched on for part of a run still shows.
inline constexpr int kRegularMinIntervals = 30;
// Spread (coefficient of variation) below which such a stretch is too even
// for a hand: fingers tapping flat out spread by several times as much.
inline constexpr double kRegularMaxVariation = 0.03;
// Two presses of one button closer than this are one press bouncing in a
// worn switch: no finger comes back that fast.
inline constexpr int kChatterMs = 8;
// The length of the sliding window of the peak rate.
inline constexpr int kPeakWindowMs = 1000;

// Turbo: a steady period read through a device's poll (a turbo button, a
// script) is stamped at the period's moments rounded up to the poll's grid,
// so its intervals sit on one or two neighbouring steps, and the hits never
// stray more than one step from a straight line however long the stretch.
// The spread test misses it: 15 Hz through an 8 ms poll alternates 64 and
// 72 ms, a spread of 6 %. A hand at full speed drifts: with a spread of only
// 4 ms an interval, 50 intervals wander some 30 ms off any line, three times
// a 10 ms step, so no hand at 60 to 150 ms per hit passes (simulated: none
// of 18 000 runs at 4 ms through 8 and 10 ms polls), while a turbo switched
// on for five seconds at 10 Hz is caught.
inline constexpr int kTurboMinIntervals = 50;
// The polls of keyboards, mice and pads: 1000, 500, 250, 125 and 100 Hz.
inline constexpr std::array<int, 5> kPollGridsMs{1, 2, 4, 8, 10};
// How far the X server's own stamp may lag the poll it reads.
inline constexpr int kStampJitterMs = 1;

enum RunFlag : unsigned { FlagRegular = 1u << 0, FlagChatter = 1u << 1, FlagTurbo = 1u << 2 };

struct SecondCount {
    int a = 0;
    int b = 0;
    int total() const { return a + b; }
    bool operator==(const SecondCount&) const = default;
};

struct RunAnalysis {
    // Hits in each second of the run; a hit at exactly +1000 ms opens the
    // second second, and the last hit (at most +10000 ms) closes the tenth.
    std::array<SecondCount, 10> perSecond{};
    int peak = 0; // most hits in any 1-s window
    // Of the intervals between consecutive hits; empty with fewer than two hits.
    std::optional<double> meanIntervalMs;
    std::optional<int> fastestIntervalMs;
    // Standard deviation over mean of the intervals: 0 is a metronome.
    std::optional<double> variation;
    unsigned flags = 0;
    // With FlagTurbo: the poll grid the hits sit on.
    int turboGridMs = 0;
};

RunAnalysis analyseRun(const std::vector<Hit>& hits);

// "regular, chatter, turbo: steady on an 8 ms grid", or "" when no flag is set.
std::string flagText(const RunAnalysis& analysis);

} // namespace tw
