// Startup and shutdown: the first start, the error path and what it keeps,
// and an exit that leaves nothing running.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Startup, EmptyStoreGivesTheFirstStartState)
{
    Rig r;
    r.window.pos = {10, 10};
    Device& d = r.load();
    ASSERT_FALSE(d.startupError());
    const Form& f = r.form();
    EXPECT_EQ(f.SkinNo, 0);
    EXPECT_EQ(f.ViewType, View::Normal);
    EXPECT_EQ(f.ClockType, ClockKind::CLOCK_24);
    EXPECT_EQ(f.ModeLimit, 1);
    EXPECT_EQ(f.ModeNo, Mode::STNG);
    EXPECT_TRUE(r.window.topMost);
    EXPECT_TRUE(r.window.shown);
    EXPECT_EQ(r.window.shape, View::Normal);
    EXPECT_EQ(r.window.pos, (Point{294, 240})); // centred on 1024 x 768
    EXPECT_TRUE(f.menu.checked(MenuItem::TOP_VIEW));
    EXPECT_TRUE(f.menu.checked(MenuItem::SKIN0));
    EXPECT_TRUE(f.menu.checked(MenuItem::CLOCK_24));
    EXPECT_EQ(r.lcd(), "   0   ");
    EXPECT_EQ(r.marker(), 0);
    EXPECT_EQ(d.lcd().label(), ""); // the label shows in the compact view only
    EXPECT_FALSE(d.nextDeadline()); // idle: nothing to wake for
}

TEST(StartupError, ResetsEverythingButThePositionAndACleanBest)
{
    Rig r;
    r.store.set("SETUP", "SKIN", "abc");
    r.store.set("SETUP", "POSI_X", "40");
    r.store.set("SETUP", "POSI_Y", "-7");
    r.store.set("SETUP", "MODE", "2");
    r.store.set("MAX", "SEC010", "A0");
    r.window.pos = {500, 500}; // where the desktop put the new window
    Device& d = r.load();
    ASSERT_EQ(d.startupError(), "Type mismatch");
    EXPECT_FALSE(d.nextDeadline());
    r.tap(Key::START); // nothing runs behind the message
    EXPECT_TRUE(r.store.writes.empty());
    d.acknowledgeStartupError();
    EXPECT_TRUE(d.ended());
    // The window was never placed, so the stored place is kept; the best
    // reads, so it stays; everything else goes back to its default.
    EXPECT_EQ(r.store.writes, (FakeStore::Writes{{"POSI_X", "40"},
                                                 {"POSI_Y", "-7"},
                                                 {"SKIN", "0"},
                                                 {"COMPACT", "0"},
                                                 {"TIME", "0"},
                                                 {"BEHIND", "True"},
                                                 {"MODE", "0"}}));

    // The next start runs with the defaults at the old place, with the best
    // of 160 and the modes it unlocked.
    Rig next;
    next.store = r.store;
    next.load();
    EXPECT_FALSE(next.device->startupError());
    EXPECT_EQ(next.store.value("MAX", "SEC010"), "A0");
    EXPECT_EQ(next.form().ModeLimit, 3);
    EXPECT_EQ(next.window.pos, (Point{40, -7}));
}

TEST(StartupError, OnlyABestThatDoesNotReadIsReset)
{
    struct Case {
        const char* what;
        std::optional<std::string> best; // as stored; nothing: no key
        const char* bad;                 // the setting that fails, as key=text
        std::string after;
        int modeLimit;
    };
    const Case cases[] = {
        {"a clean best beside an unreadable setting", "82", "BEHIND=yes", "82", 2},
        {"the best itself does not read", "zz", "BEHIND=yes", "00", 1},
        {"the best is the only fault", "1x", "", "00", 1},
        {"no best stored", std::nullopt, "TIME=soon", "00", 1},
    };
    for (const Case& c : cases) {
        Rig r;
        if (c.best)
            r.store.set("MAX", "SEC010", *c.best);
        const std::string bad = c.bad;
        if (!bad.empty())
            r.store.set("SETUP", bad.substr(0, bad.find('=')), bad.substr(bad.find('=') + 1));
        Device& d = r.load();
        ASSERT_TRUE(d.startupError()) << c.what;
        d.acknowledgeStartupError();
        EXPECT_EQ(r.store.value("MAX", "SEC010"), c.after) << c.what;
        Rig next;
        next.store = r.store;
        next.load();
        EXPECT_FALSE(next.device->startupError()) << c.what;
        EXPECT_EQ(next.form().ModeLimit, c.modeLimit) << c.what;
    }
}

TEST(StartupError, PositionThatDoesNotConvertGivesTheCentre)
{
    Rig r;
    r.store.set("SETUP", "POSI_X", "left");
    Device& d = r.load();
    ASSERT_EQ(d.startupError(), "Type mismatch");
    d.acknowledgeStartupError();
    EXPECT_EQ(r.store.value("SETUP", "POSI_X"), "294");
    EXPECT_EQ(r.store.value("SETUP", "POSI_Y"), "240");
}

TEST(StartupError, AfterThePositionTheWindowsPlaceIsStored)
{
    Rig r;
    r.store.set("SETUP", "POSI_X", "10");
    r.store.set("SETUP", "POSI_Y", "20");
    r.store.set("SETUP", "TIME", "soon");
    Device& d = r.load();
    ASSERT_EQ(d.startupError(), "Type mismatch");
    r.window.pos = {33, 44}; // dragged while the message was up
    d.acknowledgeStartupError();
    EXPECT_EQ(r.store.value("SETUP", "POSI_X"), "33");
    EXPECT_EQ(r.store.value("SETUP", "POSI_Y"), "44");
}

TEST(Shutdown, ExitWhileTheClockRunsStopsIt)
{
    Rig r;
    r.load();
    r.tap(Key::SELECT);
    ASSERT_TRUE(r.device->nextDeadline());
    r.choose(MenuItem::Quit);
    EXPECT_FALSE(r.device->nextDeadline());
    EXPECT_EQ(r.store.value("SETUP", "MODE"), "1");
    const uint64_t rev = r.device->revision();
    r.wait(5000);
    EXPECT_EQ(r.device->revision(), rev);
}

} // namespace
} // namespace tw::test
