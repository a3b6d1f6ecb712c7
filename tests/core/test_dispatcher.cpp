// SELECT's mode cycle and what each mode shows on entry; keys that do
// nothing; Z.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

// Each row loads a stored best and checks the modes SELECT visits from the start-up mode. A higher
// best adds SLOT and then TYPE, while TIME, STOP and STNG are in every row's cycle, and each cycle
// ends back on TIME to show that it wraps.
TEST(Select, CyclesThroughTheUnlockedModes)
{
    struct Row {
        const char* best;
        std::vector<Mode> cycle; // after each SELECT
    };
    const Row rows[] = {
        {"00", {Mode::TIME, Mode::STOP, Mode::STNG, Mode::TIME}},
        {"82", {Mode::TIME, Mode::STOP, Mode::SLOT, Mode::STNG, Mode::TIME}},
        {"A0", {Mode::TIME, Mode::STOP, Mode::SLOT, Mode::TYPE, Mode::STNG, Mode::TIME}},
    };
    for (const Row& row : rows) {
        // A fresh rig per row, so one row's mode and stored best cannot carry into the next.
        Rig r;
        r.store.set("MAX", "SEC010", row.best);
        r.load();
        for (Mode expected : row.cycle) {
            r.tap(Key::SELECT);
            EXPECT_EQ(r.form().ModeNo, expected) << "best " << row.best;
            // The mode slot's left edge moves 19 per mode number from 238, so the marker's
            // position follows the mode number.
            EXPECT_EQ(r.form().lcd[Slot::mode].left, 238 + 19 * static_cast<int>(expected));
        }
    }
}

TEST(Select, EachModeShowsItsLabelAndIdleDisplay)
{
    Rig r;
    r.store.set("MAX", "SEC010", "A0"); // best 160: every mode
    // A fixed clock makes TIME's idle display known: 13:15 with 02 seconds.
    r.clock.setTime(13, 15, 2);
    r.load();
    r.choose(MenuItem::VIEW_COMPACT); // the label shows in the compact view
    struct Step {
        const char* label;
        const char* lcd;
    };
    // The first decimal digits of these four draws, 3 1 4 1, are the figures TYPE shows on entry,
    // so the draws are set before any SELECT reaches TYPE.
    r.random.sequence = {0.31, 0.11, 0.41, 0.15};
    const Step steps[] = {
        {"TIME", "13:15 02"}, {"STOP", "00:00 00"}, {"SLOT", " 000   "}, {"TYPE", "3141  0"}, {"STNG", " 160   "},
    };
    for (const Step& s : steps) {
        r.tap(Key::SELECT);
        EXPECT_EQ(r.device->lcd().label(), s.label);
        EXPECT_EQ(r.lcd(), s.lcd) << s.label;
        // In every mode the marker index equals the mode number.
        EXPECT_EQ(r.marker(), static_cast<int>(r.form().ModeNo));
    }
}

// After a second and a half in TIME the seconds read 01. Once SELECT moves on to STOP, waiting
// leaves STOP's zeros on the display and no deadline is pending, so the clock schedules no more
// redraws.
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

TEST(Select, EnteringStngShowsTheBestWholeWithoutTheColon)
{
    // From STOP, which shows the colon.
    Rig r;
    r.load();
    r.tap(Key::SELECT);
    r.tap(Key::SELECT);
    ASSERT_EQ(r.lcd(), "00:00 00");
    r.tap(Key::SELECT);
    // STNG shows the best, 0 here, right-aligned and without the colon that STOP had lit.
    EXPECT_EQ(r.lcd(), "   0   ");

    // From SLOT, which hides the first figure place: a run of 140 below a
    // best of 1000 lowers the limit, so SLOT is followed by STNG.
    Rig slot;
    slot.store.set("MAX", "SEC010", "3E8");
    slot.load();
    // The time origin is 0, so at(10001) falls just past the run's end, after which SELECT is
    // accepted again.
    slot.at(0);
    // START in STNG, the mode after loading, arms a run, and the 140 alternating taps score 140.
    slot.tap(Key::START);
    for (int i = 0; i < 140; ++i)
        slot.tap(i % 2 ? Key::A : Key::B);
    slot.at(10001);
    // Three SELECTs from STNG pass TIME and STOP and land on SLOT.
    for (int i = 0; i < 3; ++i)
        slot.tap(Key::SELECT);
    ASSERT_EQ(slot.lcd(), " 000   ");
    slot.tap(Key::SELECT);
    // The best, 1000, fills all four figure places, including the one SLOT left blank.
    EXPECT_EQ(slot.lcd(), "1000   ");
}

TEST(Keys, DigitsOutsideTypeAndUnknownCodesDoNothing)
{
    Rig r;
    r.load();
    // The revision counts display changes. Digits, keypad digits, a letter, CR, space and code 0
    // must leave it unchanged.
    const uint64_t before = r.device->revision();
    for (int16_t code : {Key::digit(0), Key::digit(5), Key::digit(9), Key::keypad(0), Key::keypad(9), int16_t{'C'},
                         int16_t{'\r'}, int16_t{' '}, int16_t{0}})
        r.tap(code);
    EXPECT_EQ(r.device->revision(), before); // not one slot changed
    // Loading starts in STNG, and none of the codes moved the dispatcher out of it.
    EXPECT_EQ(r.form().ModeNo, Mode::STNG);
}

TEST(Keys, ButtonsWithoutAMeaningInTheModeDoNothing)
{
    struct Row {
        const char* where;
        int selects;  // from STNG, with every mode unlocked
        bool playing; // one correct digit typed first
        int16_t key;
    };
    // Each row is a place where START, A and B mean nothing: TIME, TYPE before a digit, and TYPE
    // after one.
    const Row rows[] = {
        {"TIME", 1, false, Key::START},        {"TIME", 1, false, Key::A},        {"TIME", 1, false, Key::B},
        {"TYPE ready", 4, false, Key::START},  {"TYPE ready", 4, false, Key::A},  {"TYPE ready", 4, false, Key::B},
        {"TYPE playing", 4, true, Key::START}, {"TYPE playing", 4, true, Key::A}, {"TYPE playing", 4, true, Key::B},
    };
    for (const Row& row : rows) {
        Rig r;
        r.store.set("MAX", "SEC010", "A0");
        r.clock.setTime(10, 20, 30);
        r.random.sequence = {0.31, 0.11, 0.41, 0.15, 0.51, 0.91};
        r.load();
        for (int i = 0; i < row.selects; ++i)
            r.tap(Key::SELECT);
        // 3 is correct because the first draw, 0.31, gives the first target figure.
        if (row.playing)
            r.tap(Key::digit(3));
        const std::string lcd = r.lcd();
        const uint64_t revision = r.device->revision();
        const auto deadline = r.device->nextDeadline();
        // The reseed count shows whether the key drew a new target.
        const int reseeds = r.random.reseeds;
        r.tap(row.key);
        const std::string what = std::string(row.where) + " key " + std::to_string(row.key);
        EXPECT_EQ(r.lcd(), lcd) << what;
        EXPECT_EQ(r.device->revision(), revision) << what;
        EXPECT_EQ(r.device->nextDeadline(), deadline) << what;
        EXPECT_EQ(r.random.reseeds, reseeds) << what;
        // With every mode unlocked, the marker index is the number of SELECTs from STNG: 1 for
        // TIME and 4 for TYPE.
        EXPECT_EQ(r.marker(), row.selects) << what;
    }
}

TEST(Keys, AButtonHeldWhereItMeansNothingIsNotHeldInStng)
{
    // Held since TIME or TYPE, the key's next repeat after arming is a hit.
    for (int selects : {1, 4}) {
        for (int16_t key : {Key::A, Key::B}) {
            Rig r;
            r.store.set("MAX", "SEC010", "A0");
            r.load();
            for (int i = 0; i < selects; ++i)
                r.tap(Key::SELECT);
            // Pressed and not released, so the key is still down while SELECT leaves the mode.
            r.press(key);
            // SELECT until the marker reads 0, which is STNG.
            while (r.marker() != 0)
                r.tap(Key::SELECT);
            r.tap(Key::START);
            r.press(key);
            // Only this press counts, so the fresh run's score reads 1.
            EXPECT_EQ(r.lcd(), "   1 10") << "mode " << selects << " key " << key;
        }
    }
}

TEST(Keys, ZCentresOnTheWindowsMonitorAndChangesNothingElse)
{
    Rig r;
    r.window.monitors = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
    r.load();
    // START then A starts a run with one hit, and Z must leave that display as it is.
    r.tap(Key::START);
    r.tap(Key::A);
    r.window.pos = {1500, 700};
    r.tap(Key::Centre);
    // The position 1500 lies in the second monitor's span, and centring there gives (1280 - 436) /
    // 2 = 422 and (1024 - 288) / 2 = 368, so the window box is 436 by 288.
    EXPECT_EQ(r.window.pos, (Point{1024 + 422, 368}));
    EXPECT_EQ(r.lcd(), "   1 10");
    r.choose(MenuItem::VIEW_COMPACT);
    r.window.pos = {5, 5};
    r.tap(Key::Centre); // the whole box, also in the compact view
    // On the first monitor, (1024 - 436) / 2 = 294 and (768 - 288) / 2 = 240: the compact view is
    // centred using the same box size as the full view.
    EXPECT_EQ(r.window.pos, (Point{294, 240}));
}

} // namespace
} // namespace tw::test
