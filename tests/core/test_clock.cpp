// The clock's four kinds at the times that matter, and how it follows time.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Clock, ShowsTheTimeInEachKind)
{
    struct Row {
        int h, m, s;
        // The kinds are in the same order as the kinds array used in the loop below.
        const char* kinds[4]; // CLOCK_24, CLOCK_12, CLOCK_24_ABOUT, CLOCK_12_ABOUT
    };
    // The rows show that CLOCK_12 writes 12 and 0 o'clock as " 0", and that the about kinds round
    // the minutes down to the half hour: 10:29:59 shows 10:00 and 10:47 shows 10:30. They show コロ
    // where the seconds go.
    const Row rows[] = {
        {9, 5, 7, {" 9:05 07", " 9:05 07", " 9:00 コロ", " 9:00 コロ"}},
        {23, 59, 59, {"23:59 59", "11:59 59", "23:30 コロ", "11:30 コロ"}},
        {12, 0, 0, {"12:00 00", " 0:00 00", "12:00 コロ", " 0:00 コロ"}},
        {0, 0, 0, {" 0:00 00", " 0:00 00", " 0:00 コロ", " 0:00 コロ"}},
        {22, 30, 45, {"22:30 45", "10:30 45", "22:30 コロ", "10:30 コロ"}},
        {13, 15, 0, {"13:15 00", " 1:15 00", "13:00 コロ", " 1:00 コロ"}},
        {10, 29, 59, {"10:29 59", "10:29 59", "10:00 コロ", "10:00 コロ"}},
        {10, 30, 0, {"10:30 00", "10:30 00", "10:30 コロ", "10:30 コロ"}},
        {10, 47, 0, {"10:47 00", "10:47 00", "10:30 コロ", "10:30 コロ"}},
        {19, 38, 20, {"19:38 20", " 7:38 20", "19:30 コロ", " 7:30 コロ"}},
    };
    constexpr MenuItem kinds[] = {MenuItem::CLOCK_24, MenuItem::CLOCK_12, MenuItem::CLOCK_24_ABOUT,
                                  MenuItem::CLOCK_12_ABOUT};
    for (const Row& row : rows) {
        Rig r;
        // No step moves the clock, so every kind is read at the same second.
        r.clock.setTime(row.h, row.m, row.s, 500);
        r.load();
        r.tap(Key::SELECT);
        for (int k = 0; k < 4; ++k) {
            r.choose(kinds[k]); // read afresh at the next pass
            EXPECT_EQ(r.lcd(), row.kinds[k]) << row.h << ":" << row.m << ":" << row.s << " kind " << k;
        }
    }
}

TEST(Clock, WakesExactlyAtEachChangeOfTheSecond)
{
    Rig r;
    r.clock.setTime(8, 59, 58, 300);
    r.load();
    r.tap(Key::SELECT);
    EXPECT_EQ(r.lcd(), " 8:59 58");
    // The clock was set 300 ms into the second, so the next change is 700 ms away: at 699 nothing
    // changes and at 700 it does.
    EXPECT_EQ(r.device->nextDeadline(), r.now + 700);
    r.at(699);
    EXPECT_EQ(r.lcd(), " 8:59 58");
    r.at(700);
    EXPECT_EQ(r.lcd(), " 8:59 59");
    // The jump from 8:59:59 to 9:00:00 changes the minute and the hour at once; after it the
    // deadline falls a full second ahead.
    r.at(1700);
    EXPECT_EQ(r.lcd(), " 9:00 00");
    EXPECT_EQ(r.device->nextDeadline(), r.now + 1000);
}

TEST(Clock, AKindChosenElsewhereShowsWhenTimeIsEntered)
{
    Rig r;
    r.clock.setTime(23, 59, 0);
    r.load();
    const std::string before = r.lcd();
    // A kind chosen while the time isn't shown leaves the display alone; it takes effect once
    // SELECT shows the time.
    r.choose(MenuItem::CLOCK_12_ABOUT);
    EXPECT_EQ(r.lcd(), before);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.lcd(), "11:30 コロ");
    r.choose(MenuItem::Quit);
    // Quit stores the chosen kind under SETUP/TIME, here as "3".
    EXPECT_EQ(r.store.value("SETUP", "TIME"), "3");
}

} // namespace
} // namespace tw::test
