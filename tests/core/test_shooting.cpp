// The 10-second rapid-fire run, the best score and the unlocks.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

class Shoot : public ::testing::Test {
protected:
    void SetUp() override { r.load(); }
    // START, then the first hit on key `code` at t = 0.
    void startRun(int16_t code = Key::A)
    {
        r.at(0);
        r.tap(Key::START);
        r.tap(code);
    }
    Rig r;
};

TEST_F(Shoot, ArmingShowsTheBestAndTen)
{
    r.store.set("MAX", "SEC010", "2A"); // 42, re-read at arming
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), "  42 10");
    EXPECT_EQ(r.form().ShotState, 1);
}

TEST_F(Shoot, HitsWhileIdleCountNothing)
{
    r.tap(Key::A);
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), "   0   ");
    EXPECT_EQ(r.form().ShotState, 0);
    EXPECT_FALSE(r.device->nextDeadline());
}

TEST_F(Shoot, FirstHitCountsOnceAndTheSecondsCountDown)
{
    startRun();
    EXPECT_EQ(r.lcd(), "   1 10");
    r.at(1000);
    EXPECT_EQ(r.lcd(), "   1 10"); // a second ends only after more than 1000 ms
    r.at(1001);
    EXPECT_EQ(r.lcd(), "   1  9");
    r.at(2000);
    EXPECT_EQ(r.lcd(), "   1  9");
    r.at(2001); // the next second starts exactly 1000 ms after the last
    EXPECT_EQ(r.lcd(), "   1  8");
    r.at(9001);
    EXPECT_EQ(r.lcd(), "   1  1");
    r.at(10001);
    EXPECT_EQ(r.lcd(), "   1  0");
    EXPECT_EQ(r.form().ShotState, 0);
    EXPECT_EQ(r.form().A_Count, 1);
}

TEST_F(Shoot, TheWindowIsExactlyTenSeconds)
{
    struct Row {
        int64_t lastHit;
        const char* lcd;
    };
    for (const Row row : {Row{10000, "   3  0"}, Row{10001, "   2  0"}}) {
        Rig rig;
        rig.load();
        rig.at(0);
        rig.tap(Key::START);
        rig.tap(Key::B);
        rig.at(5000);
        rig.tap(Key::A);
        // The program's own wake-up may come late; the hit is still applied
        // at its arrival time.
        rig.now = rig.start + row.lastHit;
        rig.tap(Key::B);
        rig.at(20000);
        EXPECT_EQ(rig.lcd(), row.lcd) << "last hit at " << row.lastHit;
    }
}

TEST_F(Shoot, AThousandHitsCountExactly)
{
    startRun(Key::B);
    for (int i = 1; i < 1000; ++i) {
        r.at(i * 10);
        r.tap(i % 2 ? Key::A : Key::B);
    }
    r.at(10001);
    EXPECT_EQ(r.lcd(), "1000  0");
    EXPECT_EQ(r.form().ShotTotal, 1000);
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "3E8");
}

TEST_F(Shoot, AHeldKeyCountsOnce)
{
    r.tap(Key::START);
    r.press(Key::A);
    for (int i = 1; i <= 20; ++i) { // keyboard auto-repeat: presses without releases
        r.at(i * 30);
        r.press(Key::A);
    }
    EXPECT_EQ(r.lcd(), "   1 10");
    r.release(Key::A);
    r.press(Key::A);
    EXPECT_EQ(r.lcd(), "   2 10");
}

TEST_F(Shoot, AAndBHitsAdd)
{
    startRun(Key::A);
    for (int i = 1; i < 40; ++i)
        r.tap(Key::A);
    for (int i = 0; i < 45; ++i)
        r.tap(Key::B);
    EXPECT_EQ(r.lcd(), "  85 10");
}

TEST_F(Shoot, StartAndSelectAreIgnoredDuringARun)
{
    startRun();
    r.at(500);
    r.tap(Key::START);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.form().ModeNo, 0);
    EXPECT_EQ(r.marker(), 0);
    EXPECT_EQ(r.lcd(), "   1 10");
    r.tap(Key::A);
    EXPECT_EQ(r.lcd(), "   2 10");
}

TEST_F(Shoot, StartTwiceChangesNothing)
{
    r.tap(Key::START);
    const std::string before = r.lcd();
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), before);
    EXPECT_EQ(r.form().ShotState, 1);
}

TEST_F(Shoot, SelectWhileArmedDropsTheArming)
{
    r.tap(Key::START);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.form().ModeNo, 1);
    EXPECT_EQ(r.form().ShotState, 0);
}

// Runs `hits` hits in one run starting at t = 0 and lets it end.
void run(Rig& r, int hits)
{
    r.at(0);
    r.tap(Key::START);
    for (int i = 0; i < hits; ++i) {
        r.at(i * 9);
        r.tap(i % 2 ? Key::A : Key::B);
    }
    r.at(10001);
}

TEST(ShootingBest, EqualScoreIsNoNewBest)
{
    Rig r;
    r.store.set("MAX", "SEC010", "0A");
    r.load();
    run(r, 10);
    EXPECT_EQ(r.store.writes, std::vector<std::string>{});
    EXPECT_FALSE(r.form().ScoreBlink.running());
    EXPECT_FALSE(r.device->nextDeadline());
}

TEST(ShootingBest, NewBestIsStoredAtOnceUnlocksAndBlinks)
{
    Rig r;
    r.store.set("MAX", "SEC010", "64"); // 100
    r.load();
    run(r, 131);
    EXPECT_EQ(r.form().ModeLimit, 2);
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "83");
    EXPECT_EQ(r.store.flushes, 1); // on disk before anything else happens
    EXPECT_EQ(r.lcd(), " 131  0");
    r.at(10001 + 449);
    EXPECT_EQ(r.lcd(), " 131  0");
    r.at(10001 + 450);
    EXPECT_EQ(r.lcd(), "      0");
    r.at(10001 + 900);
    EXPECT_EQ(r.lcd(), " 131  0");
    r.at(10001 + 1350);
    EXPECT_EQ(r.lcd(), "      0");
    // START stops the blinking with the digits shown.
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), " 131 10");
    r.wait(5000);
    EXPECT_EQ(r.lcd(), " 131 10");
    // SLOT is now in the cycle.
    r.tap(Key::SELECT);
    r.tap(Key::SELECT);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.form().ModeNo, 3);
}

TEST(ShootingBest, ARunBelowAStoredBestLowersTheLimitUntilTheNextRead)
{
    Rig r;
    r.store.set("MAX", "SEC010", "AA"); // 170
    r.load();
    EXPECT_EQ(r.form().ModeLimit, 3);
    run(r, 140);
    EXPECT_EQ(r.form().ModeLimit, 2);
    EXPECT_EQ(r.lcd(), " 140  0");
    r.tap(Key::START);
    EXPECT_EQ(r.form().ModeLimit, 3);
    EXPECT_EQ(r.lcd(), " 170 10");
}

TEST(ShootingBest, TheStoredBestOnlyGoesUp)
{
    // Another program on the same store sets a best while this run goes on;
    // the run of 20 ends against what is stored then.
    struct Row {
        const char* storedMeanwhile;
        const char* stored; // after the run
        int best;
        int limit;
        const char* next; // the LCD at the next START
    };
    const Row rows[] = {
        {"28", "28", 40, 1, "  40 10"}, {"14", "14", 20, 1, "  20 10"}, {"82", "82", 130, 2, " 130 10"},
        {"0F", "14", 20, 1, "  20 10"}, {"zz", "14", 20, 1, "  20 10"}, {"FFFF", "14", 20, 1, "  20 10"},
    };
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", "0A");
        r.load();
        r.at(0);
        r.tap(Key::START);
        for (int i = 0; i < 20; ++i) {
            r.at(i * 9);
            r.tap(i % 2 ? Key::A : Key::B);
        }
        r.store.set("MAX", "SEC010", row.storedMeanwhile);
        r.at(10001);
        EXPECT_EQ(r.store.value("MAX", "SEC010"), row.stored) << row.storedMeanwhile;
        EXPECT_EQ(r.form().BestScore, row.best) << row.storedMeanwhile;
        EXPECT_EQ(r.form().ModeLimit, row.limit) << row.storedMeanwhile;
        r.tap(Key::START);
        EXPECT_EQ(r.lcd(), row.next) << row.storedMeanwhile;
    }
}

TEST(ShootingBest, BestAboveTwoFiftyFiveIsStoredWhole)
{
    Rig r;
    r.load();
    run(r, 300);
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "12C");
    r.tap(Key::START); // re-reads the stored text
    EXPECT_EQ(r.form().BestScore, 300);
    EXPECT_EQ(r.lcd(), " 300 10");
}

TEST(ShootingBest, ABestTextBrokenDuringTheRunIsKeptInMemory)
{
    Rig r;
    r.load();
    run(r, 50);
    r.store.set("MAX", "SEC010", "zz");
    r.tap(Key::START);
    EXPECT_EQ(r.form().BestScore, 50);
    EXPECT_EQ(r.lcd(), "  50 10");
}

TEST(ShootingBest, ANegativeStoredBestShowsZero)
{
    Rig r;
    r.store.set("MAX", "SEC010", "FFFF");
    r.load();
    EXPECT_EQ(r.lcd(), "   0   ");
    run(r, 3);
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "03");
}

TEST(ShootingBest, ExitDuringARunStoresNoScore)
{
    Rig r;
    r.load();
    r.tap(Key::START);
    for (int i = 0; i < 200; ++i)
        r.tap(i % 2 ? Key::A : Key::B);
    r.choose(MenuItem::Quit);
    EXPECT_FALSE(r.store.value("MAX", "SEC010"));
    r.at(20000);
    EXPECT_EQ(r.form().ModeLimit, 1);
}

} // namespace
} // namespace tw::test
