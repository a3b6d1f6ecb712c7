// The stopwatch: readings, stop and resume, split, reset, and the marker.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

class Watch : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.load();
        r.tap(Key::SELECT);
        r.tap(Key::SELECT); // STOP
        r.at(0);
    }
    Rig r;
};

TEST_F(Watch, EnteringShowsZeroWithColonAndSteadyMarker)
{
    EXPECT_EQ(r.lcd(), "00:00 00");
    EXPECT_EQ(r.marker(), 2);
    EXPECT_FALSE(r.device->nextDeadline());
}

TEST_F(Watch, ReadingsTruncateAndDropWholeHours)
{
    struct Row {
        int64_t ms;
        const char* lcd;
    };
    const Row rows[] = {
        {9, "00:00 00"},       {10, "00:00 01"},      {62345, "01:02 34"},           {3599999, "59:59 99"},
        {3600000, "00:00 00"}, {3665000, "01:05 00"}, {7200000 + 12345, "00:12 34"},
    };
    r.tap(Key::A); // start at 0
    for (const Row& row : rows) {
        r.at(row.ms);
        EXPECT_EQ(r.lcd(), row.lcd) << row.ms;
    }
}

TEST_F(Watch, RefreshesAtEveryHundredth)
{
    r.tap(Key::A);
    r.at(1234);
    EXPECT_EQ(r.device->nextDeadline(), r.start + 1240);
}

TEST_F(Watch, StopShowsThePressTimeAndResumeLeavesTheGapOut)
{
    r.tap(Key::A);
    r.at(12345);
    r.tap(Key::A); // stop
    EXPECT_EQ(r.lcd(), "00:12 34");
    EXPECT_EQ(r.marker(), 2);
    r.at(22345);
    EXPECT_EQ(r.lcd(), "00:12 34");
    EXPECT_FALSE(r.device->nextDeadline());
    r.tap(Key::A); // resume
    EXPECT_EQ(r.lcd(), "00:12 34");
    r.at(22355);
    EXPECT_EQ(r.lcd(), "00:12 35");
    r.at(30000);
    EXPECT_EQ(r.lcd(), "00:20 00"); // 12.345 s + 7.655 s
}

TEST_F(Watch, SplitFreezesWhileTimeRunsAndTheMarkerBlinks)
{
    r.tap(Key::A);
    r.at(5000);
    r.tap(Key::B); // split
    EXPECT_EQ(r.lcd(), "00:05 00");
    EXPECT_EQ(r.marker(), -1); // hidden at once
    r.at(5449);
    EXPECT_EQ(r.marker(), -1);
    r.at(5450);
    EXPECT_EQ(r.marker(), 2);
    r.at(5899);
    EXPECT_EQ(r.marker(), 2);
    r.at(5900);
    EXPECT_EQ(r.marker(), -1);
    r.at(20000);
    EXPECT_EQ(r.lcd(), "00:05 00");
    r.tap(Key::B); // new split
    EXPECT_EQ(r.lcd(), "00:20 00");
    r.at(21000);
    EXPECT_EQ(r.lcd(), "00:20 00");
    r.tap(Key::A); // back to the live display, marker steady
    EXPECT_EQ(r.lcd(), "00:21 00");
    EXPECT_EQ(r.marker(), 2);
    r.at(22000);
    EXPECT_EQ(r.lcd(), "00:22 00");
    EXPECT_EQ(r.marker(), 2);
    r.tap(Key::A); // only now it stops
    r.at(23000);
    EXPECT_EQ(r.lcd(), "00:22 00");
}

TEST_F(Watch, TheSplitBlinksUntilLeftAndLeavingShowsTheMarker)
{
    r.tap(Key::A);
    r.at(5000);
    r.tap(Key::B); // split: hidden at once, then every 450 ms in turn
    const std::pair<int64_t, int> blink[] = {{5449, -1}, {5450, 2}, {5900, -1}, {6350, 2}, {6800, -1}};
    for (auto [at, marker] : blink) {
        r.at(at);
        EXPECT_EQ(r.marker(), marker) << at;
    }
    r.at(6900);
    r.tap(Key::A); // left while hidden: shown at once, and it stays
    EXPECT_EQ(r.marker(), 2);
    for (int64_t at : {7250, 7700, 8150}) {
        r.at(at);
        EXPECT_EQ(r.marker(), 2) << at;
    }
}

TEST_F(Watch, AMeasurementLeftRunningStartsAfreshOnReturn)
{
    for (int16_t leave : {Key::SELECT, Key::START}) {
        Rig rig;
        rig.load();
        rig.tap(Key::SELECT);
        rig.tap(Key::SELECT);
        rig.at(0);
        rig.tap(Key::A);
        rig.at(3000);
        rig.tap(leave);
        while (rig.marker() != 2)
            rig.tap(Key::SELECT);
        if (leave == Key::START)
            rig.tap(Key::START); // back to the stopwatch face
        ASSERT_EQ(rig.lcd(), "00:00 00");
        rig.at(4000);
        rig.tap(Key::A); // a fresh start, not a stop
        rig.at(4500);
        EXPECT_EQ(rig.lcd(), "00:00 50") << (leave == Key::START ? "START" : "SELECT");
    }
}

TEST_F(Watch, ResetOnlyWhenStopped)
{
    r.tap(Key::B); // B in state 0: nothing
    EXPECT_EQ(r.lcd(), "00:00 00");
    EXPECT_FALSE(r.device->nextDeadline());
    r.tap(Key::A);
    r.at(3000);
    r.tap(Key::B); // split, not reset
    EXPECT_EQ(r.lcd(), "00:03 00");
    EXPECT_EQ(r.marker(), -1);
    r.tap(Key::A);
    r.tap(Key::A); // stop
    r.tap(Key::B); // reset
    EXPECT_EQ(r.lcd(), "00:00 00");
    EXPECT_FALSE(r.device->nextDeadline());
    r.at(9000);
    EXPECT_EQ(r.lcd(), "00:00 00");
    r.tap(Key::A); // a fresh start from zero
    r.at(9500);
    EXPECT_EQ(r.lcd(), "00:00 50");
}

TEST_F(Watch, SelectOrStartEndsTheMeasurement)
{
    for (int16_t leave : {Key::SELECT, Key::START}) {
        Rig rig;
        rig.load();
        rig.tap(Key::SELECT);
        rig.tap(Key::SELECT);
        rig.tap(Key::A);
        rig.at(4000);
        rig.tap(Key::B); // split, marker blinking
        rig.tap(leave);
        EXPECT_EQ(rig.marker(), static_cast<int>(rig.form().ModeNo)); // shown and steady
        const std::string shown = rig.lcd();
        rig.at(9000);
        EXPECT_EQ(rig.lcd(), shown);
        EXPECT_FALSE(rig.device->nextDeadline());
    }
}

TEST_F(Watch, HeldBStepsOncePerRepeat)
{
    r.tap(Key::A);
    r.at(1000);
    r.press(Key::B); // split
    r.press(Key::B); // repeat: a new split, frozen again
    r.at(2000);
    EXPECT_EQ(r.lcd(), "00:01 00");
    r.press(Key::B);
    EXPECT_EQ(r.lcd(), "00:02 00");
}

TEST(MarkerBlink, ATickAfterTheTimerStoppedLeavesTheMarkerVisible)
{
    // Stopped while the marker is hidden, and while it is shown: a tick
    // delivered after the stop must leave it visible either way.
    for (int ticks : {0, 1}) {
        Form f;
        SetForm(f.lcd);
        DspGraphic(f.lcd);
        FakeRandom random;
        TypeData typeData;
        Outbox out;
        Outside outside;
        TypeGame type(f, typeData, random, out, outside);
        MarkerBlinkData blinkData;
        MarkerBlink blink(f, blinkData, type);
        blink.markerBlinking(); // hidden, shown at the first tick
        for (int i = 0; i < ticks; ++i) {
            f.now += BlinkTimer::kBlinkMs;
            f.Timer1.ticked();
            blink.Timer1_Timer();
        }
        ASSERT_EQ(f.lcd.marker(), ticks == 0 ? -1 : 0);
        f.Timer1.setInterval(0, f.now); // stopped behind the tick's back
        blink.Timer1_Timer();
        EXPECT_EQ(f.lcd.marker(), 0) << ticks;
    }
}

} // namespace
} // namespace tw::test
