// The stored settings: what each stored text gives at startup (or the error
// it raises), the mode the stored "MODE" enters, and what exit writes.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

// One stored text and the startup error it should raise.
struct StoredCase {
    const char* section;
    const char* key;
    const char* text;
    const char* error; // nullptr: starts
};

// Each text is stored alone. SKIN and COMPACT overflow past 32767, and POSI_X past 2147483647,
// which tells these ranges apart. Spaces around a number and a fraction are accepted, but a comma
// decimal is not. SEC010 is read as hex, so "00a5" starts, "G1" is a mismatch and "12345" is too
// large.
TEST(StoredSettings, UnconvertibleTextsStopTheStartWithTheirDescription)
{
    const StoredCase cases[] = {
        {"SETUP", "SKIN", "", "Type mismatch"},
        {"SETUP", "SKIN", "abc", "Type mismatch"},
        {"SETUP", "SKIN", "40000", "Overflow"},
        {"SETUP", "SKIN", " 3 ", nullptr},
        {"SETUP", "SKIN", "-2.5", nullptr},
        {"SETUP", "COMPACT", "1,5", "Type mismatch"},
        {"SETUP", "COMPACT", "32767", nullptr},
        {"SETUP", "COMPACT", "32768", "Overflow"},
        {"SETUP", "POSI_X", "294.5", nullptr},
        {"SETUP", "POSI_X", "2147483648", "Overflow"},
        {"SETUP", "POSI_X", "-2147483648", nullptr},
        {"SETUP", "POSI_Y", "x", "Type mismatch"},
        {"SETUP", "BEHIND", "true", nullptr},
        {"SETUP", "BEHIND", "0", nullptr},
        {"SETUP", "BEHIND", "yes", "Type mismatch"},
        {"SETUP", "TIME", "-1", nullptr},
        {"SETUP", "TIME", "3.5", nullptr},
        {"SETUP", "TIME", "", "Type mismatch"},
        {"MAX", "SEC010", "", "Type mismatch"},
        {"MAX", "SEC010", "G1", "Type mismatch"},
        {"MAX", "SEC010", "12345", "Overflow"},
        {"MAX", "SEC010", "00a5", nullptr},
        {"SETUP", "MODE", "4.5", nullptr},
        {"SETUP", "MODE", "-32769", "Overflow"},
        {"SETUP", "MODE", "two", "Type mismatch"},
        {"OTHER", "SKIN", "abc", nullptr}, // a key in a section of another name is missing
    };
    for (const StoredCase& c : cases) {
        // A fresh Rig for each case, so every other key is missing.
        Rig r;
        r.store.set(c.section, c.key, c.text);
        Device& d = r.load();
        const std::string got = d.startupError().value_or("");
        // No error is compared as the empty string.
        EXPECT_EQ(got, c.error ? c.error : "") << c.section << "/" << c.key << "=\"" << c.text << "\"";
    }
}

// A SKIN of 7 starts as skin 0 and is written back as "0". A TIME of -1 gives the 24-hour clock, a
// POSI_X of 294.5 places the window at 294, and SEC010 "a5" is 165, shown on the LCD and at or
// above 160, so three modes are open.
TEST(StoredSettings, ConvertedValuesTakeEffect)
{
    Rig r;
    r.store.set("SETUP", "SKIN", "7");
    r.store.set("SETUP", "TIME", "-1");
    r.store.set("SETUP", "BEHIND", "0");
    r.store.set("SETUP", "POSI_X", "294.5");
    r.store.set("SETUP", "POSI_Y", "101");
    r.store.set("MAX", "SEC010", "a5");
    r.load();
    EXPECT_EQ(r.form().SkinNo, 0);
    EXPECT_TRUE(r.form().menu.checked(MenuItem::SKIN0));
    EXPECT_EQ(r.form().ClockType, ClockKind::CLOCK_24);
    EXPECT_FALSE(r.window.topMost);
    EXPECT_TRUE(r.window.shown);
    EXPECT_EQ(r.window.pos, (Point{294, 101}));
    EXPECT_EQ(r.lcd(), " 165   ");
    EXPECT_EQ(r.form().ModeLimit, 3);
    r.choose(MenuItem::Quit);
    EXPECT_EQ(r.store.value("SETUP", "SKIN"), "0");
    EXPECT_EQ(r.store.value("SETUP", "BEHIND"), "False");
}

// The best score sets ModeLimit: below 130 (0x81 = 129) gives 1, 130 to 159 (0x82, 0x9F) gives 2,
// and 160 (0xA0) gives 3.
TEST(StoredSettings, BestScoreUnlocks)
{
    const std::pair<const char*, int> cases[] = {{"81", 1}, {"82", 2}, {"9F", 2}, {"A0", 3}, {"0A", 1}};
    for (auto [text, limit] : cases) {
        Rig r;
        r.store.set("MAX", "SEC010", text);
        r.load();
        EXPECT_EQ(r.form().ModeLimit, limit) << text;
    }
}

// The stored mode is reached only within the limit the best allows. MODE 3 with no best falls back
// to STNG but with 130 reaches SLOT, and MODE 4 needs 160 for TYPE. Zero and negative modes start
// in STNG.
TEST(StoredSettings, StoredModeIsEnteredThroughSelect)
{
    struct Row {
        const char* mode;
        const char* best; // nullptr: none stored
        Mode entered;
    };
    const Row rows[] = {
        {"2", nullptr, Mode::STOP}, {"3", nullptr, Mode::STNG},  {"3", "82", Mode::SLOT},
        {"4", "82", Mode::STNG},    {"4", "A0", Mode::TYPE},     {"-1", nullptr, Mode::STNG},
        {"0", nullptr, Mode::STNG}, {"-5", nullptr, Mode::STNG}, {"1", nullptr, Mode::TIME},
    };
    for (const Row& row : rows) {
        Rig r;
        r.store.set("SETUP", "MODE", row.mode);
        if (row.best)
            r.store.set("MAX", "SEC010", row.best);
        r.load();
        EXPECT_EQ(r.form().ModeNo, row.entered) << "MODE=" << row.mode;
        // The marker shows the mode's enum value.
        EXPECT_EQ(r.marker(), static_cast<int>(row.entered));
    }
}

TEST(StoredSettings, StoredTimeStartsTheClockAtOnce)
{
    Rig r;
    r.clock.setTime(9, 5, 7);
    r.store.set("SETUP", "MODE", "1");
    r.load();
    // The hour is shown without a leading zero.
    EXPECT_EQ(r.lcd(), " 9:05 07");
}

// TIME 0 to 3 picks among the four clock kinds, while 4 and -1 fall back to the 24-hour clock. The
// "about" kinds show 22:30 rather than 22:47.
TEST(StoredSettings, StoredClockKindShowsOnTheClock)
{
    struct Row {
        const char* time;
        const char* lcd; // at 22:47:45
        MenuItem checked;
    };
    const Row rows[] = {
        {"0", "22:47 45", MenuItem::CLOCK_24},         {"1", "10:47 45", MenuItem::CLOCK_12},
        {"2", "22:30 コロ", MenuItem::CLOCK_24_ABOUT}, {"3", "10:30 コロ", MenuItem::CLOCK_12_ABOUT},
        {"4", "22:47 45", MenuItem::CLOCK_24},         {"-1", "22:47 45", MenuItem::CLOCK_24},
    };
    for (const Row& row : rows) {
        Rig r;
        r.clock.setTime(22, 47, 45);
        r.store.set("SETUP", "TIME", row.time);
        r.store.set("SETUP", "MODE", "1");
        r.load();
        EXPECT_EQ(r.lcd(), row.lcd) << "TIME=" << row.time;
        EXPECT_TRUE(r.form().menu.checked(row.checked)) << "TIME=" << row.time;
    }
}

// SKIN3 is written as "3", CLOCK_12_ABOUT as TIME "3", the TOP_VIEW choice as BEHIND "False", and
// one SELECT from STNG as MODE "1".
TEST(SavedSettings, ExitWritesThePositionThenEachKeyInOrder)
{
    Rig r;
    r.load();
    r.window.pos = {-19, 500};
    r.choose(MenuItem::SKIN3);
    r.choose(MenuItem::CLOCK_12_ABOUT);
    r.choose(MenuItem::TOP_VIEW);
    r.tap(Key::SELECT);
    r.choose(MenuItem::Quit);
    EXPECT_TRUE(r.device->ended());
    // The best score is no key of the exit: it was stored when it was set.
    EXPECT_EQ(r.store.writes, (FakeStore::Writes{{"POSI_X", "-19"},
                                                 {"POSI_Y", "500"},
                                                 {"SKIN", "3"},
                                                 {"COMPACT", "0"},
                                                 {"TIME", "3"},
                                                 {"BEHIND", "False"},
                                                 {"MODE", "1"}}));
    // The writes must reach the store before exit ends.
    EXPECT_GE(r.store.flushes, 1);
}

} // namespace
} // namespace tw::test
