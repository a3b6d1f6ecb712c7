// Input handed in after the device has been advanced past its stamp, as a
// program held up by a busy desktop reads its queue after a timer has woken
// it: every input counts at its stamp, and what leaves the device waits until
// the host commits its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <variant>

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
    // How often a best was written to the settings.
    long bestWrites() const
    {
        return std::count_if(r.store.writes.begin(), r.store.writes.end(),
                             [](const auto& w) { return w.first == "SEC010"; });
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
    const uint64_t shown = r.device->revision();
    r.device->keyDown(Key::A, r.start + 1230);
    EXPECT_EQ(r.lcd(), "00:01 23");
    // Played again from an earlier state, the LCD changed fewer times; the
    // window repaints only when the revision differs from the one it painted.
    EXPECT_GT(r.device->revision(), shown);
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

// Two runs of hits, then the stopwatch and the reels, each press and release
// at a stamp of its own, handed to one device in stamp order as they happen
// and to another through hold-ups of up to three seconds with its timers
// firing first and commits trailing: both end alike.
TEST(LateInput, HoldUpsChangeNothingThatStampsDecide)
{
    struct Event {
        int64_t stamp;
        int16_t key;
        bool down;
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto between = [&random](int low, int high) {
            return low + static_cast<int>(random() % (high - low + 1));
        };
        std::vector<Event> script;
        int64_t t = 0;
        for (int64_t runStart : {0, 13'000}) {
            t = std::max(t, runStart);
            script.push_back({t, Key::START, true});
            script.push_back({t + 1, Key::START, false});
            t += 50;
            while (t < runStart + 11'500) {
                const int16_t key = random() % 2 ? Key::A : Key::B;
                script.push_back({t, key, true});
                script.push_back({t + between(1, 30), key, false});
                t = script.back().stamp + between(1, 120);
            }
        }
        // Then the stopwatch, started, stopped and split, and the reels
        // (unlocked by the stored 130), spun and stopped.
        const auto tap = [&](int16_t key, int64_t gapLow, int64_t gapHigh) {
            t += between(static_cast<int>(gapLow), static_cast<int>(gapHigh));
            script.push_back({t, key, true});
            t += between(1, 30);
            script.push_back({t, key, false});
        };
        t = std::max(t, int64_t{26'000});
        tap(Key::SELECT, 1, 5);
        tap(Key::SELECT, 1, 5); // STOP
        for (int i = 0; i < 12; ++i)
            tap(random() % 3 ? Key::A : Key::B, 50, 600);
        tap(Key::SELECT, 50, 200); // SLOT
        for (int spin = 0; spin < 3; ++spin) {
            tap(Key::START, 50, 300);
            for (int reel = 0; reel < 3; ++reel)
                tap(Key::A, 30, 400);
            if (random() % 2)
                tap(Key::B, 30, 200);
        }
        // Handed in 0 to 3 ms after the stamp, or at the end of a hold-up.
        std::vector<std::pair<int64_t, Event>> handed;
        int64_t heldUntil = -1;
        for (const Event& e : script) {
            if (e.stamp > heldUntil && random() % 40 == 0)
                heldUntil = e.stamp + between(300, 3000);
            handed.push_back({e.stamp <= heldUntil ? heldUntil + between(0, 3) : e.stamp + between(0, 3), e});
        }
        std::stable_sort(handed.begin(), handed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        Rig inOrder;
        Rig late;
        for (Rig* r : {&inOrder, &late}) {
            r->store.set("MAX", "SEC010", "82");
            r->random.sequence.clear();
            for (int i = 0; i < 97; ++i)
                r->random.sequence.push_back((i * 37 % 97) / 97.0);
        }
        inOrder.load();
        for (const Event& e : script) {
            inOrder.at(e.stamp);
            e.down ? inOrder.press(e.key) : inOrder.release(e.key);
        }
        late.commitLag.reset();
        late.load();
        int64_t nextCommit = 500;
        for (const auto& [at, e] : handed) {
            late.at(at); // the timer fires first
            if (at >= nextCommit) {
                late.device->commit(late.now - 3500);
                nextCommit = at + 500;
            }
            e.down ? late.device->keyDown(e.key, late.start + e.stamp)
                   : late.device->keyUp(e.key, late.start + e.stamp);
        }
        for (Rig* r : {&inOrder, &late}) {
            r->at(t + 5000);
            r->device->Form_Unload(0);
        }
        // The fake wall clock stands still; the late device dates a run
        // back from it by how far behind it plays.
        for (ShotRun& run : late.history.runs)
            run.startedAt = inOrder.history.wallClock;
        EXPECT_EQ(late.lcd(), inOrder.lcd()) << "seed " << seed;
        ASSERT_EQ(late.history.runs.size(), inOrder.history.runs.size()) << "seed " << seed;
        for (size_t i = 0; i < late.history.runs.size(); ++i) {
            const ShotRun &a = late.history.runs[i], &b = inOrder.history.runs[i];
            EXPECT_EQ(a.score, b.score) << "seed " << seed << " run " << i;
            EXPECT_EQ(a.newBest, b.newBest) << "seed " << seed << " run " << i;
            EXPECT_EQ(a.hits.size(), b.hits.size()) << "seed " << seed << " run " << i;
            EXPECT_EQ(a, b) << "seed " << seed << " run " << i;
        }
        EXPECT_EQ(late.store.value("MAX", "SEC010"), inOrder.store.value("MAX", "SEC010")) << "seed " << seed;
    }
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
    EXPECT_EQ(a.bestWrites(), 1);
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
    EXPECT_EQ(a.bestWrites(), 1);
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

// The state is one plain value: a checkpoint is a copy, a rollback an
// assignment, and nothing in it refers to anything outside it.
static_assert(std::is_copy_assignable_v<State> && std::is_aggregate_v<State>);

TEST(LateInput, AHoldUpOfMinutesLosesNoHitStampedInTheRun)
{
    // The program stops 75 s after the run's second hit; 19 more were
    // stamped inside the run and are read when it runs again.
    Armed a;
    a.r.store.set("MAX", "SEC010", "01");
    a.hitStamped(0);
    a.hitStamped(50, Key::B);
    a.r.at(75'050);
    for (int i = 1; i <= 19; ++i)
        a.hitStamped(50 + 400 * i, i % 2 ? Key::A : Key::B);
    a.r.device->commit(a.r.now);
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(a.r.history.runs[0].score, 21);
    EXPECT_EQ(a.r.store.value("MAX", "SEC010"), "15");
    EXPECT_EQ(a.r.lcd(), "  21  0");
}

TEST(LateInput, ZDuringAHoldUpTakesNoLaterStampsPlace)
{
    // Five hits, Z, five more, all stamped inside the run and read after a
    // hold-up: Z moves the window once, and every hit counts.
    Armed a;
    a.hitStamped(0);
    a.r.at(40'000);
    const int moves = a.r.window.moves;
    for (int i = 1; i <= 4; ++i)
        a.hitStamped(200 * i);
    a.r.device->keyDown(Key::Centre, a.r.start + 1000);
    a.r.device->keyUp(Key::Centre, a.r.start + 1000);
    for (int i = 6; i <= 11; ++i)
        a.hitStamped(200 * i, Key::B);
    EXPECT_EQ(a.r.lcd(), "  11  0");
    a.r.device->commit(a.r.now);
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(a.r.history.runs[0].score, 11);
    EXPECT_EQ(a.r.window.moves, moves + 1);
}

TEST(LateInput, AMenuCommandOnWakingLeavesTheQueuedStampsTheirPlaces)
{
    // The first thing done after a hold-up is a menu command, stamped now;
    // the hits queued behind it were stamped before it and still count.
    Armed a;
    a.hitStamped(0);
    a.r.at(30'000);
    a.r.choose(MenuItem::SKIN2);
    for (int i = 1; i <= 9; ++i)
        a.hitStamped(1000 * i);
    a.r.device->commit(a.r.now);
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(a.r.history.runs[0].score, 10);
    EXPECT_EQ(a.r.form().SkinNo, 2);
}

TEST(LateInput, StampsOlderThanTheKeptTenMinutesKeepTheirOrder)
{
    // Held up for eleven minutes: START's stamp is past what is kept and
    // counts as ten minutes old (host/ticks.h), still before the hits
    // stamped after it, which all count.
    Rig r;
    r.commitLag.reset();
    r.load();
    r.at(0);
    r.at(660'000);
    const int64_t oldest = r.now - kLongestStampAgeMs;
    r.device->keyDown(Key::START, oldest);
    r.device->keyUp(Key::START, oldest);
    for (int i = 0; i < 30; ++i) {
        const int64_t at = r.start + 100'000 + 200 * i;
        r.device->keyDown(Key::A, at);
        r.device->keyUp(Key::A, at + 50);
    }
    r.device->commit(r.now);
    ASSERT_EQ(r.history.runs.size(), 1u);
    EXPECT_EQ(r.history.runs[0].score, 30);
}

TEST(LateInput, AKeyHeldAcrossAFocusChangeIsLetGoThere)
{
    // B held, the focus goes to another window and B is released there;
    // back in focus, B pressed three times counts three times.
    Armed a;
    a.hitStamped(0);
    a.r.at(1000);
    a.r.press(Key::B);
    a.r.at(1500);
    a.r.device->focusLost(a.r.now);
    a.r.at(2500);
    for (int i = 0; i < 3; ++i) {
        a.r.wait(100);
        a.r.tap(Key::B);
    }
    EXPECT_EQ(a.r.lcd(), "   5  8");
}

TEST(LateInput, AFocusChangeReadLateLetsGoAtItsStamp)
{
    // The focus left at 1500 with A held; read after a hold-up, the presses
    // of A stamped after it count.
    Armed a;
    a.r.press(Key::A); // the run's first hit, held
    a.r.at(6000);
    a.r.device->focusLost(a.r.start + 1500);
    for (int64_t ms : {2000, 2500, 3000})
        a.hitStamped(ms);
    EXPECT_EQ(a.r.lcd(), "   4  5");
}

TEST(LateInput, AScoreNeverWrapsAndTheBestStaysInFourHexDigits)
{
    // A script hitting 33 334 times in a run: the LCD stays at 9999, the
    // score stops at 20 002 and the best is stored as 4E22.
    Armed a;
    for (int i = 0; i < 33'334; ++i)
        a.hitStamped(i * 3 / 10, i % 2 ? Key::A : Key::B);
    EXPECT_EQ(a.r.lcd(), "9999  1");
    a.r.at(10'001);
    a.r.device->commit(a.r.now);
    ASSERT_EQ(a.r.history.runs.size(), 1u);
    EXPECT_EQ(a.r.history.runs[0].score, Shooting::kMaxScore);
    EXPECT_EQ(a.r.history.runs[0].aCount + a.r.history.runs[0].bCount, 20'002);
    EXPECT_EQ(a.r.store.value("MAX", "SEC010"), "4E22");
    a.r.tap(Key::START);
    EXPECT_EQ(a.r.lcd(), "9999 10");
}

TEST(LateInput, ARunsEndIsToldOnceAsCommitted)
{
    // The run ends with one hit as far as the device knows; hits read late
    // change it before its time is committed. What is told is the run as
    // it stands, once.
    Armed a;
    a.hitStamped(0);
    a.r.at(10'500);
    EXPECT_TRUE(a.r.device->takeCommitted().empty());
    a.hitStamped(9000);
    a.hitStamped(9500);
    a.r.device->commit(a.r.now);
    EXPECT_EQ(a.r.device->takeCommitted(), (std::vector<Ended>{{a.r.start + 10'001, false, 3, true, 0}}));
    a.r.at(12'000);
    a.r.device->commit(a.r.now);
    EXPECT_TRUE(a.r.device->takeCommitted().empty());
}

TEST(LateInput, TheLcdsLastChangeTellsTheStampItCameFrom)
{
    Armed a;
    a.hitStamped(0);
    EXPECT_EQ(a.r.device->lastChangeAt(), a.r.start);
    a.r.at(1001);
    EXPECT_EQ(a.r.device->lastChangeAt(), a.r.start + 1001); // a second went
    a.r.at(1500);
    a.hitStamped(1200);
    EXPECT_EQ(a.r.lcd(), "   2  9");
    EXPECT_EQ(a.r.device->lastChangeAt(), a.r.start + 1200);
}

TEST(LateInput, NothingWaitsForACommitOnceItIsDone)
{
    Armed a;
    EXPECT_TRUE(a.r.device->commitWanted()); // START since the last commit
    a.r.device->commit(a.r.now);
    EXPECT_FALSE(a.r.device->commitWanted());
    a.r.at(5000); // time alone asks for nothing
    EXPECT_FALSE(a.r.device->commitWanted());
    a.hitStamped(5000);
    EXPECT_TRUE(a.r.device->commitWanted());
    a.r.device->commit(a.r.now);
    EXPECT_FALSE(a.r.device->commitWanted());
    a.r.at(15'002); // the run ended: it waits to leave
    EXPECT_TRUE(a.r.device->commitWanted());
    a.r.device->commit(a.r.now);
    EXPECT_FALSE(a.r.device->commitWanted());
}

// Two runs, Z and menu commands, the stopwatch and the reels, played from
// the keyboard and two controllers interleaved, each press and release at
// a stamp of its own, handed to one device in stamp order and to another
// through hold-ups of up to eleven minutes with its timers firing first and
// commits trailing as the window makes them. The held-up device takes a
// stamp as the window does: never older than the ten minutes kept. The
// reference takes the same stamps in order: both end alike.
TEST(LateInput, HoldUpsOfMinutesWithZMenusAndControllersChangeNothingThatStampsDecide)
{
    struct Event {
        int64_t stamp;
        int16_t key;
        bool down;
        int source; // 0 keyboard, 1 and 2 the controllers
        std::optional<MenuItem> menu;
    };
    const std::string pads[] = {"", "Pad One", "Pad Two"};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        const auto between = [&random](int64_t low, int64_t high) {
            return low + static_cast<int64_t>(random() % static_cast<uint32_t>(high - low + 1));
        };
        std::vector<Event> script;
        int64_t t = 0;
        const auto tap = [&](int16_t key, int64_t gapLow, int64_t gapHigh) {
            t += between(gapLow, gapHigh);
            const int source = static_cast<int>(random() % 3);
            script.push_back({t, key, true, source, {}});
            t += between(1, 30);
            script.push_back({t, key, false, source, {}});
        };
        for (int run = 0; run < 2; ++run) {
            tap(Key::START, 50, 400);
            const int64_t end = t + 11'500;
            while (t < end) {
                if (random() % 40 == 0)
                    tap(Key::Centre, 1, 100);
                else
                    tap(random() % 2 ? Key::A : Key::B, 1, 120);
            }
        }
        tap(Key::SELECT, 1, 5);
        tap(Key::SELECT, 1, 5); // STOP
        for (int i = 0; i < 10; ++i)
            tap(random() % 3 ? Key::A : Key::B, 50, 600);
        tap(Key::SELECT, 50, 200); // SLOT
        for (int spin = 0; spin < 3; ++spin) {
            tap(Key::START, 50, 300);
            for (int reel = 0; reel < 3; ++reel)
                tap(Key::A, 30, 400);
        }
        // When each is handed in: 0 to 3 ms after its stamp, or at the end
        // of a hold-up of 0.3 s to 11 minutes; a menu command is the first
        // thing done after some hold-ups, stamped as it is handed in.
        std::vector<std::pair<int64_t, Event>> handed;
        int64_t heldUntil = -1;
        const MenuItem menus[] = {MenuItem::SKIN1, MenuItem::SKIN3, MenuItem::CLOCK_12, MenuItem::SKIN0};
        for (const Event& e : script) {
            if (e.stamp > heldUntil && random() % 30 == 0) {
                heldUntil = e.stamp + (random() % 3 ? between(300, 5000) : between(30'000, 660'000));
                if (random() % 2)
                    handed.push_back({heldUntil, {heldUntil, 0, true, 0, menus[random() % 4]}});
            }
            handed.push_back({e.stamp <= heldUntil ? heldUntil + between(0, 3) : e.stamp + between(0, 3), e});
        }
        std::stable_sort(handed.begin(), handed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The stamp each carries, as the window gives it: never older than kept.
        for (auto& [at, e] : handed)
            e.stamp = std::max(e.stamp, at - kLongestStampAgeMs);
        std::vector<Event> ordered;
        for (const auto& h : handed)
            ordered.push_back(h.second);
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Event& a, const Event& b) { return a.stamp < b.stamp; });

        const auto hand = [&pads](Rig& r, const Event& e) {
            const int64_t at = r.start + e.stamp;
            if (e.menu)
                r.device->menu(*e.menu, at);
            else if (!e.down)
                r.device->keyUp(e.key, at);
            else if (e.source == 0)
                r.device->keyDown(e.key, at);
            else
                r.device->padDown(e.key, pads[e.source], at);
        };
        Rig inOrder;
        Rig late;
        for (Rig* r : {&inOrder, &late}) {
            r->store.set("MAX", "SEC010", "82");
            r->random.sequence.clear();
            for (int i = 0; i < 97; ++i)
                r->random.sequence.push_back((i * 37 % 97) / 97.0);
        }
        inOrder.load();
        for (const Event& e : ordered) {
            inOrder.at(e.stamp);
            hand(inOrder, e);
        }
        late.commitLag.reset();
        late.load();
        // The window's commit timer: every 250 ms it asks the server for a
        // stamp, answered behind everything queued; on time, it commits up
        // to the answer to the tick before, and no closer to now than a
        // controller's thread may lag; late, it commits nothing.
        int64_t nextTick = 250;
        int64_t lastTick = 0;
        for (const auto& [at, e] : handed) {
            late.at(at); // the timer fires first
            if (at >= nextTick) {
                if (at - nextTick <= 250)
                    late.device->commit(late.start + std::min(lastTick, at - 600));
                lastTick = at;
                nextTick = at + 250;
            }
            hand(late, e);
        }
        for (Rig* r : {&inOrder, &late}) {
            r->at(t + 700'000);
            r->device->Form_Unload(0);
        }
        for (ShotRun& run : late.history.runs)
            run.startedAt = inOrder.history.wallClock;
        for (ShotRun& run : inOrder.history.runs)
            run.startedAt = inOrder.history.wallClock;
        EXPECT_EQ(late.lcd(), inOrder.lcd()) << "seed " << seed;
        EXPECT_EQ(late.form().SkinNo, inOrder.form().SkinNo) << "seed " << seed;
        EXPECT_EQ(late.window.moves, inOrder.window.moves) << "seed " << seed;
        ASSERT_EQ(late.history.runs.size(), inOrder.history.runs.size()) << "seed " << seed;
        for (size_t i = 0; i < late.history.runs.size(); ++i) {
            const ShotRun &a = late.history.runs[i], &b = inOrder.history.runs[i];
            EXPECT_EQ(a.score, b.score) << "seed " << seed << " run " << i;
            EXPECT_EQ(a.newBest, b.newBest) << "seed " << seed << " run " << i;
            EXPECT_EQ(a.source, b.source) << "seed " << seed << " run " << i;
            ASSERT_EQ(a.hits.size(), b.hits.size()) << "seed " << seed << " run " << i;
            for (size_t h = 0; h < a.hits.size(); ++h) {
                ASSERT_EQ(a.hits[h].ms, b.hits[h].ms) << "seed " << seed << " run " << i << " hit " << h;
                ASSERT_EQ(a.hits[h], b.hits[h]) << "seed " << seed << " run " << i << " hit " << h;
            }
        }
        EXPECT_EQ(late.store.value("MAX", "SEC010"), inOrder.store.value("MAX", "SEC010")) << "seed " << seed;
    }
}

} // namespace
} // namespace tw::test
