// The countdown: presets, the count's timeline, catch-up, cancel.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

class Cntd : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.load();
        r.tap(Key::SELECT);
        r.tap(Key::SELECT);
        r.tap(Key::START); // countdown face
        r.at(0);
    }
    Rig r;
};

TEST_F(Cntd, BCyclesThePresetsWhileIdle)
{
    EXPECT_EQ(r.lcd(), " 2:00  2");
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), " 3:00  3");
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), " 5:00  5");
    r.tap(Key::B);
    EXPECT_EQ(r.lcd(), " 2:00  2");
}

TEST_F(Cntd, TwoMinuteTimeline)
{
    r.tap(Key::A);
    struct Row {
        int64_t ms;
        const char* lcd;
    };
    const Row rows[] = {
        {1000, " 2:00  2"},  {1001, " 1:59  2"},  {60000, " 1:01  2"},  {60001, " 1:00  2"},
        {61000, " 1:00  2"}, {61001, " 0:59  2"}, {120000, " 0:01  2"}, {120001, " 0:00  2"},
    };
    for (const Row& row : rows) {
        r.at(row.ms);
        EXPECT_EQ(r.lcd(), row.lcd) << row.ms;
    }
    r.at(121000);
    EXPECT_EQ(r.device->nextDeadline(), r.start + 121001); // still counting
    r.at(121001);
    EXPECT_EQ(r.lcd(), " 0:00  2");
    EXPECT_FALSE(r.device->nextDeadline()); // silent, nothing more happens
    r.tap(Key::B);                          // no preset change after the end
    EXPECT_EQ(r.lcd(), " 0:00  2");
    r.tap(Key::A); // the preset again
    EXPECT_EQ(r.lcd(), " 2:00  2");
    EXPECT_FALSE(r.device->nextDeadline());
    r.tap(Key::A); // and a new count
    EXPECT_EQ(r.device->nextDeadline(), r.now + 1001);
}

TEST_F(Cntd, AHoldUpIsCaughtUpWithoutStretching)
{
    r.tap(Key::B); // 3 minutes
    r.tap(Key::A);
    r.at(10500);
    EXPECT_EQ(r.lcd(), " 2:50  3");
    // The program could not run for 3 s; it wakes late and catches up.
    r.at(13600);
    EXPECT_EQ(r.lcd(), " 2:47  3");
    r.at(180001);
    EXPECT_EQ(r.lcd(), " 0:00  3");
    EXPECT_EQ(r.device->nextDeadline(), r.start + 181001);
    r.at(181001);
    EXPECT_FALSE(r.device->nextDeadline()); // finished
}

TEST_F(Cntd, ADuringACountBringsThePresetBack)
{
    r.tap(Key::B);
    r.tap(Key::B); // 5 minutes
    r.tap(Key::A);
    r.at(3500);
    EXPECT_EQ(r.lcd(), " 4:57  5");
    r.tap(Key::B); // no preset change while counting
    EXPECT_EQ(r.lcd(), " 4:57  5");
    r.tap(Key::A);
    EXPECT_EQ(r.lcd(), " 5:00  5");
    r.at(10000);
    EXPECT_EQ(r.lcd(), " 5:00  5");
    r.tap(Key::A); // a full new count
    r.at(11001);
    EXPECT_EQ(r.lcd(), " 4:59  5");
}

TEST_F(Cntd, StartSwitchesFacesAndKeepsThePreset)
{
    r.choose(MenuItem::VIEW_COMPACT); // shows the label
    EXPECT_EQ(r.device->lcd().label(), "CNTD");
    r.tap(Key::B); // 3 minutes
    r.tap(Key::A);
    r.at(2500);
    r.tap(Key::START); // stopwatch: the count is abandoned
    EXPECT_EQ(r.lcd(), "00:00 00");
    EXPECT_EQ(r.device->lcd().label(), "STOP");
    r.at(9000);
    EXPECT_EQ(r.lcd(), "00:00 00");
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), " 3:00  3");
    EXPECT_EQ(r.device->lcd().label(), "CNTD");
    r.tap(Key::SELECT);
    r.tap(Key::SELECT);
    r.tap(Key::SELECT); // back to mode 2: always the stopwatch first
    EXPECT_EQ(r.lcd(), "00:00 00");
    EXPECT_EQ(r.device->lcd().label(), "STOP");
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), " 3:00  3");
    EXPECT_EQ(r.device->lcd().label(), "CNTD");
}

} // namespace
} // namespace tw::test
