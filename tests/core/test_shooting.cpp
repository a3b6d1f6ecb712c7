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
    r.tap(Key::A); // armed: the first hit starts the run
    EXPECT_EQ(r.lcd(), "   1 10");
}

TEST_F(Shoot, HitsWhileIdleCountNothing)
{
    r.tap(Key::A);
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), "   0   ");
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
    r.tap(Key::A); // over: a hit counts no more
    EXPECT_EQ(r.lcd(), "   1  0");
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
    EXPECT_EQ(r.form().ModeNo, Mode::STNG);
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
    r.tap(Key::A); // still armed
    EXPECT_EQ(r.lcd(), "   1 10");
}

TEST_F(Shoot, SelectWhileArmedDropsTheArming)
{
    r.tap(Key::START);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.form().ModeNo, Mode::TIME);
    r.tap(Key::SELECT);
    r.tap(Key::SELECT); // back in STNG, not armed: a hit starts nothing
    r.tap(Key::A);
    EXPECT_EQ(r.lcd(), "   0   ");
    EXPECT_FALSE(r.device->nextDeadline());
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

TEST(ShootingBest, EachRunCountsFromZero)
{
    Rig r;
    r.load();
    run(r, 7); // both buttons
    r.at(20000);
    r.tap(Key::START);
    r.tap(Key::A);
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), "   2 10");
    r.at(30001);
    EXPECT_EQ(r.lcd(), "   2  0");
}

TEST(ShootingBest, EqualScoreIsNoNewBest)
{
    Rig r;
    r.store.set("MAX", "SEC010", "0A");
    r.load();
    run(r, 10);
    EXPECT_TRUE(r.store.writes.empty());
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
    EXPECT_FALSE(r.device->nextDeadline()); // armed, nothing to wake for
    r.wait(5000);
    EXPECT_EQ(r.lcd(), " 131 10");
    // SLOT is now in the cycle.
    r.tap(Key::SELECT);
    r.tap(Key::SELECT);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.form().ModeNo, Mode::SLOT);
}

// How many modes SELECT reaches from STNG before it comes back to STNG.
int modesInTheCycle(Rig& r)
{
    int modes = 1;
    for (r.tap(Key::SELECT); r.marker() != 0; r.tap(Key::SELECT))
        ++modes;
    return modes;
}

TEST(ShootingBest, TheRunsScoreUnlocksAtExactly130And160)
{
    struct Row {
        const char* stored; // the best before the run
        int hits;
        int modes; // reachable right after the run
        const char* written;
    };
    const Row rows[] = {
        {"00", 129, 3, "81"},
        {"00", 130, 4, "82"},
        {"00", 159, 4, "9F"},
        {"00", 160, 5, "A0"},
        // Above a best of 200 only the run's own score counts until the
        // best is read again: below 130 it leaves the limit alone.
        {"C8", 129, 5, nullptr},
        {"C8", 130, 4, nullptr},
        {"C8", 159, 4, nullptr},
        {"C8", 160, 5, nullptr},
    };
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", row.stored);
        r.load();
        run(r, row.hits);
        EXPECT_EQ(r.store.value("MAX", "SEC010"), row.written ? row.written : row.stored) << row.hits;
        EXPECT_EQ(modesInTheCycle(r), row.modes) << row.stored << ", " << row.hits << " hits";
    }
}

TEST(ShootingBest, ALowerStoredBestNeverLowersTheLimit)
{
    Rig r;
    r.store.set("MAX", "SEC010", "A0");
    r.load();
    r.store.set("MAX", "SEC010", "10"); // lowered from outside
    r.tap(Key::START);                  // re-reads it
    EXPECT_EQ(r.lcd(), "  16 10");
    EXPECT_EQ(modesInTheCycle(r), 5);
}

TEST(ShootingBest, EnteringTimeStopsTheBlinkWithTheDigitsShown)
{
    struct Row {
        const char* phase;
        int64_t at; // after the run ended
    };
    for (const Row row : {Row{"lit", 100}, Row{"dark", 500}}) {
        Rig r;
        r.clock.setTime(12, 34, 56);
        r.load();
        run(r, 5); // a new best: the score blinks
        r.at(10001 + row.at);
        ASSERT_EQ(r.lcd(), row.at < 450 ? "   5  0" : "      0") << row.phase;
        r.tap(Key::SELECT); // TIME
        EXPECT_EQ(r.lcd(), "12:35 06") << row.phase;
        r.tap(Key::SELECT); // STOP
        r.tap(Key::SELECT); // STNG: the best shows steadily
        for (int64_t later : {450, 900, 1350, 1800}) {
            r.wait(450);
            EXPECT_EQ(r.lcd(), "   5   ") << row.phase << " +" << later;
        }
        EXPECT_FALSE(r.device->nextDeadline()) << row.phase;
    }
}

TEST(ShootingBest, TheBestShowsWithoutLeadingZerosAndAtMost9999)
{
    struct Row {
        const char* stored;
        const char* lcd;
    };
    const Row rows[] = {
        {"09", "   9   "},  {"0A", "  10   "},   {"63", "  99   "},   {"64", " 100   "},   {"3E7", " 999   "},
        {"3E8", "1000   "}, {"270E", "9998   "}, {"270F", "9999   "}, {"2710", "9999   "}, {"7FFF", "9999   "},
    };
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", row.stored);
        r.load();
        EXPECT_EQ(r.lcd(), row.lcd) << row.stored;
    }
    // A run of ten thousand hits, one every millisecond.
    Rig r;
    r.load();
    r.at(0);
    r.tap(Key::START);
    for (int i = 0; i < 10000; ++i) {
        r.at(i);
        r.tap(i % 2 ? Key::A : Key::B);
    }
    EXPECT_EQ(r.lcd(), "9999  1");
    r.at(10001);
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "2710");
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), "9999 10");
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
        int limit;
        const char* next; // the LCD at the next START
    };
    const Row rows[] = {
        {"28", "28", 1, "  40 10"}, {"14", "14", 1, "  20 10"}, {"82", "82", 2, " 130 10"},
        {"0F", "14", 1, "  20 10"}, {"zz", "14", 1, "  20 10"}, {"FFFF", "14", 1, "  20 10"},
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
    EXPECT_EQ(r.lcd(), " 300 10");
}

TEST(ShootingBest, ABestTextBrokenDuringTheRunIsKeptInMemory)
{
    Rig r;
    r.load();
    run(r, 50);
    r.store.set("MAX", "SEC010", "zz");
    r.tap(Key::START);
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
