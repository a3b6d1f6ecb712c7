// The slot machine with a fixed random sequence.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

class Slots : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.store.set("MAX", "SEC010", "82"); // SLOT unlocked
        r.load();
        for (int i = 0; i < 3; ++i)
            r.tap(Key::SELECT);
        r.at(0);
    }
    Rig r;
};

TEST_F(Slots, EnteringShowsThreeZeros)
{
    EXPECT_EQ(r.lcd(), " 000   ");
}

TEST_F(Slots, ThreeReelsStepAndStopFromTheLeft)
{
    // Reel values 1 + floor(6r): reel 1 (hidden) 4, then 2, 6, 1.
    r.random.sequence = {0.5, 0.2, 0.9, 0.0};
    r.tap(Key::START);
    EXPECT_EQ(r.random.reseeds, 1);
    EXPECT_EQ(r.lcd(), " 261   ");
    r.at(25);
    EXPECT_EQ(r.lcd(), " 261   ");
    r.at(26);                      // steps come when more than 25 ms have passed
    EXPECT_EQ(r.lcd(), " 312   "); // 6 wraps to 1
    r.at(51);
    EXPECT_EQ(r.lcd(), " 423   ");
    r.tap(Key::A); // stops reel 2 at 4
    r.at(76);
    EXPECT_EQ(r.lcd(), " 434   ");
    r.tap(Key::A);
    r.at(101);
    EXPECT_EQ(r.lcd(), " 435   ");
    r.tap(Key::A); // the last reel: the spin ends at the next step
    EXPECT_EQ(r.device->nextDeadline(), r.start + 126);
    r.at(126);
    EXPECT_EQ(r.lcd(), " 435   ");
    EXPECT_FALSE(r.device->nextDeadline());
    r.tap(Key::A); // further presses change nothing
    r.at(1000);
    EXPECT_EQ(r.lcd(), " 435   ");
    r.tap(Key::B); // a new choice of reels starts from zeros
    EXPECT_EQ(r.lcd(), "0000   ");
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), " 000   ");
}

TEST_F(Slots, FourReelsWrapNineToZero)
{
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), "0000   ");
    r.random.sequence = {0.95, 0.0, 0.55, 0.85}; // 9 0 5 8
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), "9058   ");
    r.at(26);
    EXPECT_EQ(r.lcd(), "0169   ");
    r.at(51);
    EXPECT_EQ(r.lcd(), "1270   ");
    for (int i = 0; i < 4; ++i)
        r.tap(Key::A);
    r.at(76);
    EXPECT_EQ(r.lcd(), "1270   ");
    EXPECT_FALSE(r.device->nextDeadline());
}

TEST_F(Slots, LateWakeUpCatchesUpStepByStep)
{
    r.random.sequence = {0.0}; // all reels at 1
    r.tap(Key::START);
    r.at(26 + 25 * 9);             // ten steps due, taken at once
    EXPECT_EQ(r.lcd(), " 555   "); // 1 + 10 steps in 1..6
}

TEST_F(Slots, PressesBeforeStartDoNotPreStop)
{
    for (int i = 0; i < 5; ++i)
        r.tap(Key::A);
    r.random.sequence = {0.0};
    r.tap(Key::START);
    r.at(26);
    EXPECT_EQ(r.lcd(), " 222   ");
}

TEST_F(Slots, StartAndBDuringASpinChangeNothing)
{
    r.random.sequence = {0.0};
    r.tap(Key::START);
    r.tap(Key::START);
    EXPECT_EQ(r.random.reseeds, 1);
    r.tap(Key::B);
    r.at(26);
    EXPECT_EQ(r.lcd(), " 222   "); // B's zeros are overwritten by the spin
}

TEST_F(Slots, BTwiceWhenReadyReturnsToThreeReels)
{
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), "0000   ");
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), " 000   ");
}

TEST(SlotsLeft, SelectDuringASpinEndsItWithoutDrawing)
{
    struct Row {
        const char* best; // decides the mode after SLOT
        const char* next;
        const char* lcd;
    };
    const Row rows[] = {{"82", "STNG", " 130   "}, {"A0", "TYPE", "0000  0"}};
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", row.best);
        r.load();
        r.choose(MenuItem::VIEW_COMPACT); // shows the label
        for (int i = 0; i < 3; ++i)
            r.tap(Key::SELECT);
        r.at(0);
        r.random.sequence = {0.0};
        r.tap(Key::START);
        r.at(40);
        r.tap(Key::SELECT);
        EXPECT_EQ(r.device->lcd().label(), row.next);
        EXPECT_EQ(r.lcd(), row.lcd) << row.next;
        r.at(2000);
        EXPECT_EQ(r.lcd(), row.lcd) << row.next;
        EXPECT_FALSE(r.device->nextDeadline()) << row.next;
    }
}

TEST(SlotsLeft, EnteringSlotAlwaysPlaysThreeReels)
{
    // 0.5 gives 4 on a reel of 1-6 and 5 on a reel of 0-9.
    struct Row {
        const char* how;
        bool restoredAtStart; // entered by the startup's SELECT, not through STNG
        bool fourReelsFirst;  // B chose four reels before SLOT was left
    };
    const Row rows[] = {{"stored mode", true, false}, {"left with four reels", false, true}};
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", "82");
        if (row.restoredAtStart)
            r.store.set("SETUP", "MODE", "3");
        r.load();
        if (!row.restoredAtStart) {
            for (int i = 0; i < 3; ++i)
                r.tap(Key::SELECT);
        }
        if (row.fourReelsFirst) {
            r.tap(Key::B);
            ASSERT_EQ(r.lcd(), "0000   ");
            for (int i = 0; i < 4; ++i)
                r.tap(Key::SELECT); // round to SLOT again
        }
        EXPECT_EQ(r.lcd(), " 000   ") << row.how;
        r.at(0);
        r.random.sequence = {0.5};
        r.tap(Key::START);
        EXPECT_EQ(r.lcd(), " 444   ") << row.how;
        r.at(26);
        EXPECT_EQ(r.lcd(), " 555   ") << row.how; // three reels move
    }
}

} // namespace
} // namespace tw::test
