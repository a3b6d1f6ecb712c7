// SELECT's mode cycle and what each mode shows on entry; keys that do
// nothing; Z.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Select, CyclesThroughTheUnlockedModes)
{
    struct Row {
        const char* best;
        std::vector<int> cycle; // ModeNo after each SELECT
    };
    const Row rows[] = {
        {"00", {1, 2, 0, 1}},
        {"82", {1, 2, 3, 0, 1}},
        {"A0", {1, 2, 3, 4, 0, 1}},
    };
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", row.best);
        r.load();
        for (int expected : row.cycle) {
            r.tap(Key::SELECT);
            EXPECT_EQ(r.form().ModeNo, expected) << "best " << row.best;
            EXPECT_EQ(r.form().lcd[Slot::mode].left, 238 + 19 * expected);
        }
    }
}

TEST(Select, EachModeShowsItsLabelAndIdleDisplay)
{
    Rig r;
    r.store.set("MAX", "SEC010", "A0"); // best 160: every mode
    r.clock.setTime(13, 15, 2);
    r.load();
    r.choose(MenuItem::VIEW_COMPACT); // the label shows in the compact view
    struct Step {
        const char* label;
        const char* lcd;
    };
    r.random.sequence = {0.31, 0.11, 0.41, 0.15};
    const Step steps[] = {
        {"TIME", "13:15 02"}, {"STOP", "00:00 00"}, {"SLOT", " 000   "}, {"TYPE", "3141  0"}, {"STNG", " 160   "},
    };
    for (const Step& s : steps) {
        r.tap(Key::SELECT);
        EXPECT_EQ(r.device->lcd().label(), s.label);
        EXPECT_EQ(r.lcd(), s.lcd) << s.label;
        EXPECT_EQ(r.marker(), r.form().ModeNo);
    }
}

TEST(Select, LeavingTimeStopsTheClockDrawing)
{
    Rig r;
    r.clock.setTime(10, 0, 0);
    r.load();
    r.tap(Key::SELECT);
    r.wait(1500);
    EXPECT_EQ(r.lcd(), "10:00 01");
    r.tap(Key::SELECT);
    EXPECT_EQ(r.lcd(), "00:00 00");
    r.wait(3000);
    EXPECT_EQ(r.lcd(), "00:00 00");
    EXPECT_FALSE(r.device->nextDeadline());
}

TEST(Keys, DigitsOutsideTypeAndUnknownCodesDoNothing)
{
    Rig r;
    r.load();
    const std::string before = r.device->lcd().dump();
    for (int16_t code : {48, 53, 57, 96, 105, 67, 13, 32, 0})
        r.tap(code);
    EXPECT_EQ(r.device->lcd().dump(), before);
    EXPECT_EQ(r.form().ModeNo, 0);
}

TEST(Keys, ZCentresOnTheWindowsMonitorAndChangesNothingElse)
{
    Rig r;
    r.window.monitors = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
    r.load();
    r.tap(Key::START);
    r.tap(Key::A);
    r.window.pos = {1500, 700};
    r.tap(Key::Centre);
    EXPECT_EQ(r.window.pos, (Point{1024 + 422, 368}));
    EXPECT_EQ(r.lcd(), "   1 10");
    r.choose(MenuItem::VIEW_COMPACT);
    r.window.pos = {5, 5};
    r.tap(Key::Centre); // the whole box, also in the compact view
    EXPECT_EQ(r.window.pos, (Point{294, 240}));
}

} // namespace
} // namespace tw::test
