/*
 * Derives a run's statistics from its hits, which arrive in order with times relative to the first
 * hit. One pass counts hits per second, and a two-pointer sweep finds the peak. The intervals
 * between consecutive hits give the mean, the fastest and the spread, and two helper scans set the
 * regular and chatter flags.
 */
#include "history/run_analysis.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The fewest-spread stretch of kRegularMinIntervals intervals in a row.
bool hasRegularStretch(const std::vector<int>& intervals)
{
    const size_t n = static_cast<size_t>(kRegularMinIntervals);
    if (intervals.size() < n)
        return false;
    double sum = 0, squares = 0;
    // Keeps a running sum and sum of squares over the last n intervals, subtracting the one that
    // leaves the window. Variance is the mean of squares minus the squared mean, clamped at zero
    // against rounding error.
    for (size_t i = 0; i < intervals.size(); ++i) {
        const double v = intervals[i];
        sum += v;
        squares += v * v;
        if (i >= n) {
            const double old = intervals[i - n];
            sum -= old;
            squares -= old * old;
        }
        if (i + 1 < n)
            continue;
        const double mean = sum / static_cast<double>(n);
        if (mean <= 0)
            continue;
        const double variance = std::max(0.0, squares / static_cast<double>(n) - mean * mean);
        if (std::sqrt(variance) / mean < kRegularMaxVariation)
            return true;
    }
    return false;
}

// A bounce repeats the press of the very switch that made it: the same
// button by the same way (key or mouse).
bool hasChatter(const std::vector<Hit>& hits)
{
    std::optional<int32_t> last[2][2];
    for (const Hit& h : hits) {
        // The last press time is kept separately for each button and source, so an A key press 5
        // ms after an A click is not chatter.
        std::optional<int32_t>& before = last[static_cast<int>(h.button)][static_cast<int>(h.source)];
        if (before && h.ms - *before < kChatterMs)
            return true;
        before = h.ms;
    }
    return false;
}

} // namespace

RunAnalysis analyseRun(const std::vector<Hit>& hits)
{
    RunAnalysis out;
    for (const Hit& h : hits) {
        // A hit at exactly 10000 ms gives second 10 and is clamped into index 9.
        const int second = std::clamp(h.ms / 1000, 0, 9);
        (h.button == HitButton::A ? out.perSecond[second].a : out.perSecond[second].b) += 1;
    }

    size_t first = 0;
    for (size_t last = 0; last < hits.size(); ++last) {
        // Moves the window start on until the window spans less than kPeakWindowMs. With hits at
        // 0, 500, 999 and 1000 ms, the last step drops the hit at 0 and the peak stays 3.
        while (hits[last].ms - hits[first].ms >= kPeakWindowMs)
            ++first;
        out.peak = std::max(out.peak, static_cast<int>(last - first + 1));
    }

    if (hits.size() >= 2) {
        std::vector<int> intervals;
        intervals.reserve(hits.size() - 1);
        for (size_t i = 1; i < hits.size(); ++i)
            intervals.push_back(hits[i].ms - hits[i - 1].ms);
        double sum = 0;
        for (int v : intervals)
            sum += v;
        const double mean = sum / static_cast<double>(intervals.size());
        double squares = 0;
        for (int v : intervals)
            squares += (v - mean) * (v - mean);
        out.meanIntervalMs = mean;
        out.fastestIntervalMs = *std::min_element(intervals.begin(), intervals.end());
        if (mean > 0)
            out.variation = std::sqrt(squares / static_cast<double>(intervals.size())) / mean;
        if (hasRegularStretch(intervals))
            out.flags |= FlagRegular;
    }
    if (hasChatter(hits))
        out.flags |= FlagChatter;
    return out;
}

std::string flagText(unsigned flags)
{
    std::string out;
    if (flags & FlagRegular)
        out = "regular";
    if (flags & FlagChatter)
        out += out.empty() ? "chatter" : ", chatter";
    return out;
}

} // namespace tw
