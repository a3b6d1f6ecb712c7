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

enum RunFlag : unsigned { FlagRegular = 1u << 0, FlagChatter = 1u << 1 };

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
};

RunAnalysis analyseRun(const std::vector<Hit>& hits);

// "regular, chatter", or "" when no flag is set.
std::string flagText(unsigned flags);

} // namespace tw
