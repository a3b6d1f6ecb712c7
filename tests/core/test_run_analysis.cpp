// What the analysis makes of a run's hits: the seconds, the peak, the
// intervals and the honest-play flags, at their boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "history/run_analysis.h"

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

TEST(Analysis, FlagText)
{
    EXPECT_EQ(flagText(0), "");
    EXPECT_EQ(flagText(FlagRegular), "regular");
    EXPECT_EQ(flagText(FlagChatter), "chatter");
    EXPECT_EQ(flagText(FlagRegular | FlagChatter), "regular, chatter");
}

} // namespace
} // namespace tw::test
