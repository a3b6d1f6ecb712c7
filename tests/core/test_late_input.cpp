// Input handed in after the device has been advanced past its stamp, as a
// program held up by a busy desktop reads its queue after a timer has woken
// it: every input counts at its stamp, and what leaves the device waits until
// the host commits its time.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/fakes.h"

namespace tw::test {
namespace {

// A rig that commits only when a test says so, in STNG with a run armed at 0.
struct Armed {
    Armed()
    {
        r.commitLag.reset();
        r.load();
        r.at(0);
        r.tap(Key::START);
    }
    // A press and release of `key` stamped `ms` after the start, handed in
    // at the rig's clock.
    void hitStamped(int64_t ms, int16_t key = Key::A)
    {
        r.device->keyDown(key, r.start + ms);
        r.device->keyUp(key, r.start + ms);
    }
    Rig r;
};

TEST(LateInput, HitsReadAfterAHoldUpCountAtTheirStamps)
{
    Armed a;
    a.hitStamped(0); // the run starts
    // The program is held; when it runs again its timer fires before it
    // reads the 19 hits the server stamped meanwhile.
    a.r.at(7800);
    EXPECT_EQ(a.r.lcd(), "   1  3");
    for (int i = 1; i <= 19; ++i)
        a.hitStamped(100 * i, i % 2 ? Key::A : Key::B);
    EXPECT_EQ(a.r.lcd(), "  20  3");
    EXPECT_EQ(a.r.device->nextDeadline(), a.r.start + 8001);
    a.r.at(10'001);
    EXPECT_EQ(a.r.lcd(), "  20  0");
}

TEST(LateInput, AStopReadLateStopsTheStopwatchAtItsStamp)
{
    Rig r;
    r.commitLag.reset();
    r.load();
    r.tap(Key::SELECT);
    r.tap(Key::SELECT); // STOP
    r.at(0);
    r.tap(Key::A);
    r.at(5000);
    ASSERT_EQ(r.lcd(), "00:05 00");
    const uint64_t shown = r.device->lcd().revision();
    r.device->keyDown(Key::A, r.start + 1230);
    EXPECT_EQ(r.lcd(), "00:01 23");
    // Played again from an earlier state, the LCD changed fewer times; the
    // window repaints only when the revision differs from the one it painted.
    EXPECT_GT(r.device->lcd().revision(), shown);
    EXPECT_FALSE(r.device->nextDeadline());
}

TEST(LateInput, EveryLateHitStaysWhenAnotherComesLaterStill)
{
    Armed a;
    a.hitStamped(0);
    a.r.at(3000);
    a.r.device->commit(a.r.start + 100); // checkpoints at 3000 and 6000
    a.r.at(6000);
    a.r.device->commit(a.r.start + 200);
    a.hitStamped(4000); // from the checkpoint at 3000
    a.r.at(7000);
    a.hitStamped(6500); // from the one at 6000 were it still taken as it was
    EXPECT_EQ(a.r.lcd(), "   3  4");
}

TEST(LateInput, TheFirstHitStartsTheRunAtItsStamp)
{
    Armed a;
    a.r.at(5000);
    a.hitStamped(1000);
    EXPECT_EQ(a.r.lcd(), "   1  7"); // seconds ended at 2001, 3001 and 4001
    EXPECT_EQ(a.r.device->nextDeadline(), a.r.start + 5001);
}

TEST(LateInput, TheRunsEndIsMeasuredInStamps)
{
    // A hit read after the end counts when it was stamped before the end:
    // the run's last second ends strictly after 10 000 ms.
    const struct {
        int64_t stamp;
        const char* lcd;
    } rows[] = {
        {9999, "   2  0"},
        {10'000, "   2  0"},
        {10'001, "   1  0"},
        {10'900, "   1  0"},
    };
    for (const auto& row : rows) {
        Armed a;
        a.hitStamped(0);
        a.r.at(11'000);
        a.hitStamped(row.stamp, Key::B);
        EXPECT_EQ(a.r.lcd(), row.lcd) << "a hit stamped " << row.stamp;
        a.r.device->commit(a.r.now);
        ASSERT_EQ(a.r.history.runs.size(), 1u);
        EXPECT_EQ(a.r.history.runs[0].score, row.lcd[3] - '0') << row.stamp;
    }
}

TEST(LateInput, TheRunAndItsBestLeaveOnceWhenTheirTimeIsCommitted)
{
    Armed a;
    a.hitStamped(0);
    a.r.at(11'000); // the run ended at 10 001 with one hit, as far as anyone knew
    for (int64_t ms : {9600, 9700, 9800, 9900, 9990})
        a.hitStamped(ms, Key::B);
    EXPECT_EQ(a.r.lcd(), "   6  0");
    EXPECT_TRUE(a.r.history.runs.empty());
    EXPECT_TRUE(a.r.store.writes.empty());

    // A hit stamped at 10 000 could still come: nothing is final yet.
    a.r.device->commit(a.r.start + 10'000);
    EXPECT_TRUE(a.r.history.runs.empty());
    EXPECT_FALSE(a.r.store.value("MAX", "SEC010"));

    a.r.device->commit(a.r.start + 10'001);
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    const ShotRun& run = a.r.history.runs[0];
    EXPECT_EQ(run.score, 6);
    EXPECT_TRUE(run.newBest);
    const std::vector<int32_t> ms = [&] {
        std::vector<int32_t> out;
        for (const Hit& h : run.hits)
            out.push_back(h.ms);
        return out;
    }();
    EXPECT_EQ(ms, (std::vector<int32_t>{0, 9600, 9700, 9800, 9900, 9990}));
    EXPECT_EQ(a.r.store.writes, (FakeStore::Writes{{"SEC010", "06"}}));

    // Later commits, a late hit after the end and the exit add nothing.
    a.r.at(12'000);
    a.hitStamped(11'500);
    a.r.device->commit(a.r.now);
    a.r.device->Form_Unload(0);
    EXPECT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(std::count_if(a.r.store.writes.begin(), a.r.store.writes.end(),
                            [](const auto& w) { return w.first == "SEC010"; }),
              1);
}

TEST(LateInput, PlayingAgainPastAHandedOverRunHandsItOverNoMore)
{
    Armed a;
    a.hitStamped(0);
    a.r.at(9000);
    a.r.device->commit(a.r.start + 500); // a checkpoint at 9000
    a.r.at(11'000);
    a.r.device->commit(a.r.start + 10'001); // the run and its best leave
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    // Stamped after the committed time, before the time reached: played
    // again from 9000, through the run's end.
    a.hitStamped(10'500);
    a.r.device->commit(a.r.now);
    a.r.device->Form_Unload(0);
    EXPECT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(std::count_if(a.r.store.writes.begin(), a.r.store.writes.end(),
                            [](const auto& w) { return w.first == "SEC010"; }),
              1);
    EXPECT_EQ(a.r.lcd(), "   1  0");
}

TEST(LateInput, ARunStillHeldIsShownAsTheBestAndWrittenAtExit)
{
    Armed a;
    a.r.store.set("MAX", "SEC010", "02");
    a.hitStamped(0);
    for (int64_t ms : {100, 200, 300})
        a.hitStamped(ms);
    a.r.at(10'500);
    a.r.tap(Key::START); // armed again before the run was committed
    EXPECT_EQ(a.r.lcd(), "   4 10");
    a.r.device->Form_Unload(0);
    EXPECT_EQ(a.r.store.value("MAX", "SEC010"), "04");
    EXPECT_EQ(a.r.history.runs.size(), 1u);
}

TEST(LateInput, AnInputOlderThanTheCommittedTimeCountsAtIt)
{
    Armed a;
    a.hitStamped(0);
    a.r.at(3000);
    a.r.device->commit(a.r.start + 2500);
    a.hitStamped(2000);
    a.r.at(10'001);
    a.r.device->commit(a.r.now);
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(a.r.history.runs[0].hits.back().ms, 2500);
}

TEST(LateInput, WhatMovesTheWindowIsNotTakenBack)
{
    Armed a;
    a.hitStamped(0);
    a.r.at(3000);
    const int moves = a.r.window.moves;
    a.r.tap(Key::Centre); // at 3000
    a.hitStamped(2000);   // before it, read after it
    EXPECT_EQ(a.r.window.moves, moves + 1);
    EXPECT_EQ(a.r.lcd(), "   2  8");
}

TEST(LateInput, AHostThatNeverCommitsStillGetsItsRuns)
{
    Armed a;
    a.hitStamped(0);
    a.r.at(10'001);
    EXPECT_TRUE(a.r.history.runs.empty());
    a.r.at(10'001 + Device::kLongestHoldUpMs + 1001);
    EXPECT_EQ(a.r.history.runs.size(), 1u);
}

TEST(LateInput, ATypeRacePlayedAgainKeepsItsDigits)
{
    // 3 1 4 1 5 9 2 ... for the game, other digits for any game after it.
    const char* const digits =
        "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";
    Rig r;
    r.commitLag.reset();
    r.store.set("MAX", "SEC010", "A0"); // TYPE unlocked
    r.random.sequence.clear();
    for (int i = 0; i < 100; ++i)
        r.random.sequence.push_back((digits[i] - '0') / 10.0 + 0.05);
    r.random.sequence.resize(200, 0.95);
    r.load();
    for (int i = 0; i < 4; ++i)
        r.tap(Key::SELECT);
    r.at(0);
    ASSERT_EQ(r.lcd(), "3141  0");
    r.tap(Key::digit(3));
    r.at(100);
    r.tap(Key::digit(1));
    r.at(2000); // the marker blinks meanwhile
    r.device->keyDown(Key::digit(4), r.start + 1500);
    EXPECT_EQ(r.lcd(), "1592  3");
}

} // namespace
} // namespace tw::test
