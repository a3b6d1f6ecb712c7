// Startup and shutdown: what the stored settings give, the error path, and
// what is written at exit.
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

TEST(Startup, ExitWritesPositionThenKeysInOrder)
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
    EXPECT_EQ(r.store.writes,
              (std::vector<std::string>{"POSI_X", "POSI_Y", "SKIN", "COMPACT", "TIME", "BEHIND", "MODE"}));
    EXPECT_EQ(r.store.value("SETUP", "POSI_X"), "-19");
    EXPECT_EQ(r.store.value("SETUP", "POSI_Y"), "500");
    EXPECT_EQ(r.store.value("SETUP", "SKIN"), "3");
    EXPECT_EQ(r.store.value("SETUP", "COMPACT"), "0");
    EXPECT_EQ(r.store.value("SETUP", "TIME"), "3");
    EXPECT_EQ(r.store.value("SETUP", "BEHIND"), "False");
    EXPECT_EQ(r.store.value("SETUP", "MODE"), "1");
    EXPECT_FALSE(r.store.value("MAX", "SEC010"));
    EXPECT_GE(r.store.flushes, 1);
}

} // namespace
} // namespace tw::test
