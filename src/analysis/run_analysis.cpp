#include "analysis/run_analysis.h"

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
// button by the same way (key, mouse or controller).
bool hasChatter(const std::vector<Hit>& hits)
{
    std::optional<int32_t> last[2][kHitSourceCount];
    for (const Hit& h : hits) {
        std::optional<int32_t>& before = last[static_cast<int>(h.button)][static_cast<int>(h.source)];
        if (before && h.ms - *before < kChatterMs)
            return true;
        before = h.ms;
    }
    return false;
}

// Whether every stretch of intervals of one length sums to within `width` of
// every other of that length: a steady period through a grid of `width`.
bool steady(const int* intervals, int count, int width)
{
    // Stretches of one interval first: most rhythms fail there at once.
    for (int length = 1; length < count; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += intervals[i];
        int low = sum, high = sum;
        for (int i = length; i < count; ++i) {
            sum += intervals[i] - intervals[i - length];
            low = std::min(low, sum);
            high = std::max(high, sum);
            if (high - low > width)
                return false;
        }
    }
    return true;
}

// The grid a long stretch of intervals steadily sits on, or 0.
int turboGrid(const std::vector<int>& intervals)
{
    const int n = static_cast<int>(intervals.size());
    const int span = kTurboMinIntervals;
    // The coarsest grid first: a steady rhythm on an 8 ms grid is on the
    // 4, 2 and 1 ms grids too.
    for (auto g = kPollGridsMs.rbegin(); g != kPollGridsMs.rend(); ++g) {
        const int grid = *g;
        // Off by a stamp's lag either way, on grids coarse enough to tell.
        const int off = std::min(kStampJitterMs, (grid - 1) / 2);
        const auto onGrid = [&](int v) {
            const int r = v % grid;
            return v >= grid && (r <= off || grid - r <= off);
        };
        // Stamps a lag late shift a stretch's sum by that lag at each end.
        const int width = grid + 2 * kStampJitterMs;
        int run = 0; // intervals on the grid up to i
        for (int i = 0; i < n; ++i) {
            run = onGrid(intervals[i]) ? run + 1 : 0;
            if (run < span)
                continue;
            const int* stretch = intervals.data() + i + 1 - span;
            const auto [low, high] = std::minmax_element(stretch, stretch + span);
            if (*high - *low <= width && steady(stretch, span, width))
                return grid;
        }
    }
    return 0;
}

std::vector<int> intervalsOf(const std::vector<Hit>& hits)
{
    std::vector<int> out;
    for (size_t i = 1; i < hits.size(); ++i)
        out.push_back(hits[i].ms - hits[i - 1].ms);
    return out;
}

// A turbo on one button shows in that button's own hits even while a hand
// plays the other; a script alternating the two shows in all of them.
int turboGridOf(const std::vector<Hit>& hits)
{
    if (hits.size() <= static_cast<size_t>(kTurboMinIntervals))
        return 0;
    if (const int grid = turboGrid(intervalsOf(hits)))
        return grid;
    for (HitButton button : {HitButton::A, HitButton::B}) {
        for (HitSource source : {HitSource::Key, HitSource::Click, HitSource::Pad}) {
            std::vector<Hit> one;
            for (const Hit& h : hits) {
                if (h.button == button && h.source == source)
                    one.push_back(h);
            }
            if (one.size() > static_cast<size_t>(kTurboMinIntervals) && one.size() < hits.size()) {
                if (const int grid = turboGrid(intervalsOf(one)))
                    return grid;
            }
        }
    }
    return 0;
}

} // namespace

RunAnalysis analyseRun(const std::vector<Hit>& hits)
{
    RunAnalysis out;
    for (const Hit& h : hits) {
        const int second = std::clamp(h.ms / 1000, 0, 9);
        (h.button == HitButton::A ? out.perSecond[second].a : out.perSecond[second].b) += 1;
    }

    size_t first = 0;
    for (size_t last = 0; last < hits.size(); ++last) {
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
    if (const int grid = turboGridOf(hits)) {
        out.flags |= FlagTurbo;
        out.turboGridMs = grid;
    }
    return out;
}

std::string flagText(const RunAnalysis& analysis)
{
    std::string out;
    const auto add = [&out](const std::string& flag) { out += (out.empty() ? "" : ", ") + flag; };
    if (analysis.flags & FlagRegular)
        add("regular");
    if (analysis.flags & FlagChatter)
        add("chatter");
    if (analysis.flags & FlagTurbo)
        add("turbo: steady on a" + std::string(analysis.turboGridMs == 8 ? "n " : " ") +
            std::to_string(analysis.turboGridMs) + " ms grid");
    return out;
}

} // namespace tw
