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
    EXPECT_EQ(r.form().SlotReels, 3);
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
    EXPECT_EQ(r.form().SlotSpinning, 1);
    r.at(126);
    EXPECT_EQ(r.form().SlotSpinning, 0);
    EXPECT_EQ(r.lcd(), " 435   ");
    EXPECT_FALSE(r.device->nextDeadline());
    r.tap(Key::A); // further presses change nothing
    r.at(1000);
    EXPECT_EQ(r.lcd(), " 435   ");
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
    EXPECT_EQ(r.form().SlotSpinning, 0);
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
    EXPECT_EQ(r.form().SlotReels, 3);
    r.at(26);
    EXPECT_EQ(r.lcd(), " 222   "); // B's zeros are overwritten by the spin
}

TEST_F(Slots, BTwiceWhenReadyReturnsToThreeReels)
{
    r.tap(Key::B);
    EXPECT_EQ(r.form().SlotReels, 4);
    r.tap(Key::B);
    EXPECT_EQ(r.form().SlotReels, 3);
    EXPECT_EQ(r.lcd(), " 000   ");
}

TEST_F(Slots, SelectDuringASpinEndsItWithoutDrawing)
{
    r.random.sequence = {0.0};
    r.tap(Key::START);
    r.at(40);
    r.tap(Key::SELECT); // STNG
    EXPECT_EQ(r.lcd(), " 130   ");
    r.at(2000);
    EXPECT_EQ(r.lcd(), " 130   ");
    EXPECT_FALSE(r.device->nextDeadline());
}

} // namespace
} // namespace tw::test
