// The normal and compact views, minimising and always in front.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Views, CompactClampsAndNormalNeverMoves)
{
    Rig r;
    r.load();
    r.window.pos = {900, 100};
    // The count is taken before the switch, so the single move expected later is the clamp from
    // 900 to 630 on entering the compact view; going back to Normal adds none.
    const int moves = r.window.moves;
    r.choose(MenuItem::VIEW_COMPACT);
    EXPECT_EQ(r.window.pos, (Point{630, 100}));
    EXPECT_EQ(r.window.shape, View::Compact);
    EXPECT_EQ(r.form().ViewType, View::Compact);
    EXPECT_TRUE(r.form().lcd[Slot::Compact].visible);
    EXPECT_FALSE(r.form().lcd[Slot::Paneru].visible);
    // The compact view shows STNG on the LCD label, and the normal view leaves the label empty.
    EXPECT_EQ(r.device->lcd().label(), "STNG");
    EXPECT_TRUE(r.form().menu.checked(MenuItem::VIEW_COMPACT));
    EXPECT_FALSE(r.form().menu.checked(MenuItem::VIEW_MAX));
    r.choose(MenuItem::VIEW_MAX);
    EXPECT_EQ(r.window.moves, moves + 1);
    EXPECT_EQ(r.window.shape, View::Normal);
    EXPECT_EQ(r.device->lcd().label(), "");
    EXPECT_TRUE(r.form().lcd[Slot::Paneru].visible);
    r.choose(MenuItem::VIEW_MIN);
    EXPECT_TRUE(r.window.minimized);
    EXPECT_TRUE(r.form().menu.checked(MenuItem::VIEW_MAX));
    EXPECT_FALSE(r.form().menu.checked(MenuItem::VIEW_MIN));
}

TEST(Views, StoredCompactViewIsRestored)
{
    Rig r;
    // A stored COMPACT of 2 still restores the compact view, and on quitting the value is written
    // back as 1.
    r.store.set("SETUP", "COMPACT", "2");
    r.store.set("SETUP", "POSI_X", "5000");
    r.store.set("SETUP", "POSI_Y", "5000");
    r.load();
    EXPECT_EQ(r.window.shape, View::Compact);
    EXPECT_EQ(r.window.pos, (Point{630, 628}));
    r.choose(MenuItem::Quit);
    EXPECT_EQ(r.store.value("SETUP", "COMPACT"), "1");
}

TEST(Views, AlwaysInFrontTogglesAndShows)
{
    Rig r;
    r.load();
    ASSERT_TRUE(r.window.topMost);
    r.window.shown = false;
    // The window is hidden first to show that turning always-in-front off also shows it again.
    r.choose(MenuItem::TOP_VIEW);
    EXPECT_FALSE(r.window.topMost);
    EXPECT_TRUE(r.window.shown);
    r.choose(MenuItem::TOP_VIEW);
    EXPECT_TRUE(r.window.topMost);
    EXPECT_TRUE(r.form().menu.checked(MenuItem::TOP_VIEW));
}

} // namespace
} // namespace tw::test
