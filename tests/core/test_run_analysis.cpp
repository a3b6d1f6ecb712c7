// What the analysis makes of a run's hits: the seconds, the peak, the
// intervals and the honest-play flags, at their boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/run_analysis.h"

namespace tw::test {
namespace {

std::vector<Hit> at(std::initializer_list<int> times, HitButton button = HitButton::A)
{
    std::vector<Hit> out;
    for (int t : times)
        out.push_back({t, button, HitSource::Key});
    return out;
}

// Hits every `step` ms from 0, `count` of them, alternating A and B.
std::vector<Hit> evenly(int count, int step)
{
    std::vector<Hit> out;
    for (int i = 0; i < count; ++i)
        out.push_back({i * step, i % 2 ? HitButton::B : HitButton::A, HitSource::Key});
    return out;
}

TEST(Analysis, HitsPerSecondSplitAtTheBoundaries)
{
    std::vector<Hit> hits = at({0, 999, 1000, 1001, 5500, 9999, 10000});
    hits[1].button = HitButton::B;
    hits[3].button = HitButton::B;
    const RunAnalysis a = analyseRun(hits);
    std::array<SecondCount, 10> want{};
    want[0] = {1, 1}; // 0 and 999
    want[1] = {1, 1}; // 1000 opens the second second
    want[5] = {1, 0};
    want[9] = {2, 0}; // 9999, and 10000, the last moment a hit counts
    EXPECT_EQ(a.perSecond, want);
}

TEST(Analysis, PeakSlidesOverTheHitTimes)
{
    struct Row {
        std::vector<Hit> hits;
        int peak;
    };
    const Row rows[] = {
        {{}, 0},
        {at({0}), 1},
        // The busiest second starts at the 600 ms hit and holds 1599 but
        // not 1600.
        {at({0, 600, 700, 800, 900, 1000, 1599}), 6},
        {at({0, 600, 700, 800, 900, 1000, 1600}), 5},
        // A window holds hits less than 1000 ms apart.
        {at({0, 999}), 2},
        {at({0, 1000}), 1},
        {evenly(101, 100), 10},
    };
    for (const Row& row : rows)
        EXPECT_EQ(analyseRun(row.hits).peak, row.peak) << "with " << row.hits.size() << " hits";
}

TEST(Analysis, IntervalsAndConsistency)
{
    const RunAnalysis none = analyseRun(at({0}));
    EXPECT_FALSE(none.meanIntervalMs);
    EXPECT_FALSE(none.fastestIntervalMs);
    EXPECT_FALSE(none.variation);

    // Intervals 100, 50, 150: mean 100, fastest 50, spread sqrt(5000/3)/100.
    const RunAnalysis a = analyseRun(at({0, 100, 150, 300}));
    EXPECT_DOUBLE_EQ(*a.meanIntervalMs, 100);
    EXPECT_EQ(*a.fastestIntervalMs, 50);
    EXPECT_NEAR(*a.variation, std::sqrt(5000.0 / 3) / 100, 1e-12);

    const RunAnalysis steady = analyseRun(evenly(40, 70));
    EXPECT_DOUBLE_EQ(*steady.variation, 0);
}

// Intervals alternating base - d and base + d give a spread of exactly d / base.
std::vector<Hit> wobbling(int intervals, int base, int d, int startAt = 0)
{
    std::vector<Hit> out{{startAt, HitButton::A, HitSource::Key}};
    for (int i = 0; i < intervals; ++i)
        out.push_back({out.back().ms + base + (i % 2 ? d : -d), i % 2 ? HitButton::A : HitButton::B, HitSource::Key});
    return out;
}

TEST(Analysis, RegularFlagAtItsThresholds)
{
    struct Row {
        const char* what;
        std::vector<Hit> hits;
        bool regular;
    };
    std::vector<Hit> handThenMachine = at({0, 150, 210, 400, 470, 700});
    for (const Hit& h : wobbling(30, 50, 1, 800))
        handThenMachine.push_back(h);
    const Row table[] = {
        {"30 identical intervals", evenly(31, 60), true},
        {"29 identical intervals", evenly(30, 60), false},
        {"30 intervals spread 2.9 %", wobbling(30, 1000, 29), true},
        {"30 intervals spread 3.1 %", wobbling(30, 1000, 31), false},
        {"an even stretch after uneven hits", handThenMachine, true},
        {"a hand: 10 % spread", wobbling(60, 100, 10), false},
    };
    for (const Row& row : table)
        EXPECT_EQ((analyseRun(row.hits).flags & FlagRegular) != 0, row.regular) << row.what;
}

TEST(Analysis, ChatterFlagAtItsThreshold)
{
    struct Row {
        const char* what;
        std::vector<Hit> hits;
        bool chatter;
    };
    const Row table[] = {
        {"one button 7 ms apart", at({0, 100, 107}), true},
        {"one button 8 ms apart", at({0, 100, 108}), false},
        {"A and B 1 ms apart", {{0, HitButton::A, HitSource::Key}, {1, HitButton::B, HitSource::Key}}, false},
        {"a key and a click on A 2 ms apart",
         {{0, HitButton::A, HitSource::Key}, {2, HitButton::A, HitSource::Click}},
         false},
        {"one button 7 ms apart with B between",
         {{0, HitButton::A, HitSource::Key}, {3, HitButton::B, HitSource::Key}, {7, HitButton::A, HitSource::Key}},
         true},
    };
    for (const Row& row : table)
        EXPECT_EQ((analyseRun(row.hits).flags & FlagChatter) != 0, row.chatter) << row.what;
}

// Hits stamped through a device's poll: one every `period` ms give or take a
// normal spread of `spread` ms, each stamped at the next tick of the `poll`
// ms grid and, with `lag`, a quarter of them 1 ms later still, as a busy X
// server does. The same seed gives the same run everywhere.
std::vector<Hit> polled(double period, double spread, int poll, bool lag, uint32_t seed, bool alternate = true,
                        double until = 10'000)
{
    std::mt19937 random(seed);
    const auto uniform = [&random] { return (random() + 0.5) / 4294967296.0; };
    const auto normal = [&] { return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform()); };
    std::vector<Hit> out;
    double t = uniform() * poll;
    int first = -1;
    for (int i = 0;; ++i) {
        const int stamp = static_cast<int>(std::ceil(t / poll)) * poll + (lag && random() % 4 == 0 ? 1 : 0);
        if (first < 0)
            first = stamp;
        if (stamp - first > until)
            break;
        out.push_back({stamp - first, alternate && i % 2 ? HitButton::B : HitButton::A, HitSource::Key});
        t += period + spread * normal();
    }
    return out;
}

int turboGridOf(const std::vector<Hit>& hits)
{
    const RunAnalysis a = analyseRun(hits);
    return a.flags & FlagTurbo ? a.turboGridMs : 0;
}

TEST(Analysis, TurboIsToldFromAHandByItsGrid)
{
    struct Row {
        double period;
        int poll;
        double spread;
        bool lag;
        int grid; // 0: not flagged
    };
    const Row table[] = {
        // Machines: steady periods through every poll, read by a busy server too.
        {66.7, 8, 0, false, 8}, // 15 Hz: 64 and 72 ms, a spread of 6 %
        {66.7, 8, 0, true, 8},
        {50, 8, 0, true, 8},
        {100, 8, 0, true, 8},
        {83.3, 10, 0, true, 10},
        {125, 10, 0, true, 10},
        {66.7, 4, 0, true, 4},
        {66.7, 2, 0, false, 2},
        {66.7, 1, 0, false, 1},
        {33.3, 1, 0, false, 1},
        // Hands: 60 to 150 ms with a spread of 4 to 12 ms, through the same polls.
        {60, 8, 4, true, 0},
        {60, 10, 4, true, 0},
        {70, 8, 4, true, 0},
        {100, 8, 4, true, 0},
        {100, 10, 4, true, 0},
        {150, 8, 4, true, 0},
        {150, 10, 4, true, 0},
        {60, 1, 4, true, 0},
        {60, 2, 4, false, 0},
        {60, 4, 4, true, 0},
        {80, 8, 8, true, 0},
        {60, 10, 12, true, 0},
        {150, 1, 12, true, 0},
    };
    for (const Row& row : table) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            EXPECT_EQ(turboGridOf(polled(row.period, row.spread, row.poll, row.lag, seed)), row.grid)
                << row.period << " ms through a " << row.poll << " ms poll, spread " << row.spread << " ms"
                << (row.lag ? ", lagging" : "") << ", seed " << seed;
        }
    }
}

TEST(Analysis, TurboNeedsALongStretchAndShowsOnItsOwnButton)
{
    // A hand, then a turbo for 49 or 50 intervals.
    const auto handThenTurbo = [](int turboIntervals) {
        std::vector<Hit> hits = polled(100, 8, 8, true, 7, true, 3000);
        const int from = hits.back().ms + 100;
        const std::vector<Hit> turbo = polled(66.7, 0, 8, true, 8, false);
        for (int i = 0; i <= turboIntervals; ++i)
            hits.push_back({from + turbo[static_cast<size_t>(i)].ms, HitButton::A, HitSource::Key});
        return hits;
    };
    EXPECT_EQ(turboGridOf(handThenTurbo(49)), 0);
    EXPECT_EQ(turboGridOf(handThenTurbo(50)), 8);

    // A turbo on A while a hand plays B: mixed, the rhythm is no machine's.
    std::vector<Hit> hits = polled(66.7, 0, 8, true, 9, false);
    for (const Hit& h : polled(130, 10, 8, true, 10, false))
        hits.push_back({h.ms + 31, HitButton::B, HitSource::Key});
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.ms < b.ms; });
    EXPECT_EQ(turboGridOf(hits), 8);
    // The same clicked: each button by each way is its own switch.
    for (Hit& h : hits)
        h.source = h.button == HitButton::B ? HitSource::Click : HitSource::Key;
    EXPECT_EQ(turboGridOf(hits), 8);
}

TEST(Analysis, FlagText)
{
    const auto text = [](unsigned flags, int grid = 0) {
        RunAnalysis a;
        a.flags = flags;
        a.turboGridMs = grid;
        return flagText(a);
    };
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(FlagRegular), "regular");
    EXPECT_EQ(text(FlagChatter), "chatter");
    EXPECT_EQ(text(FlagRegular | FlagChatter), "regular, chatter");
    EXPECT_EQ(text(FlagTurbo, 8), "turbo: steady on an 8 ms grid");
    EXPECT_EQ(text(FlagRegular | FlagTurbo, 10), "regular, turbo: steady on a 10 ms grid");
}

} // namespace
} // namespace tw::test
