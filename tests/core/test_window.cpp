// Keeping the window on its monitor, views, always in front, skins and the
// menu's data.
#include <gtest/gtest.h>

#include "parts/window_rules.h"
#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Clamp, SingleMonitorTable)
{
    // Each row pins a threshold on a 1024 by 768 screen: in the normal view an x of 1001 is kept
    // while 1002 goes back to 588, which is 1024 minus 436, and a y of 723 is kept while 724 goes
    // to 480, which is 768 minus 288.
    const Rect screen{0, 0, 1024, 768};
    struct Row {
        Point in;
        View view;
        Point out;
    };
    // The other edges work the same way: a normal point at -414, -260 goes to 0, -19, and compact
    // points past 797, 693 or -373, -119 go to 630, 628 or -207, -55.
    const Row rows[] = {
        {{5000, 5000}, View::Normal, {588, 480}},
        {{5000, 5000}, View::Compact, {630, 628}},
        {{-500, -500}, View::Normal, {0, -19}},
        {{-500, -500}, View::Compact, {-207, -55}},
        {{1001, 100}, View::Normal, {1001, 100}},
        {{1002, 100}, View::Normal, {588, 100}},
        {{900, 100}, View::Compact, {630, 100}},
        {{-413, -259}, View::Normal, {-413, -259}},
        {{-414, -260}, View::Normal, {0, -19}},
        {{100, 723}, View::Normal, {100, 723}},
        {{100, 724}, View::Normal, {100, 480}},
        {{-373, -119}, View::Compact, {-373, -119}},
        {{-374, -120}, View::Compact, {-207, -55}},
        {{797, 693}, View::Compact, {797, 693}},
        {{798, 694}, View::Compact, {630, 628}},
        // Positions at the ends of the 32-bit range clamp like any other.
        {{2147483647, 100}, View::Normal, {588, 100}},
        {{100, 2147483647}, View::Normal, {100, 480}},
        {{2147483647, 2147483647}, View::Compact, {630, 628}},
        {{-2147483647 - 1, -2147483647 - 1}, View::Normal, {0, -19}},
        {{-2147483647 - 1, -2147483647 - 1}, View::Compact, {-207, -55}},
    };
    for (const Row& r : rows) {
        // The streamed text names the failing row's input and view, since one loop covers every
        // row.
        EXPECT_EQ(clampToScreen(r.in, r.view, screen), r.out)
            << r.in.x << "," << r.in.y << (r.view == View::Normal ? " normal" : " compact");
    }
}

TEST(Clamp, AWindowOnTheSecondMonitorStaysThere)
{
    // The second monitor starts at x 1024 and y -100, so a point far below it comes back to y =
    // -100 + 1080 - 288 = 692, as the last check shows.
    const std::vector<Rect> screens{{0, 0, 1024, 768}, {1024, -100, 1920, 1080}};
    const Point p{1500, 300};
    const Rect m = monitorFor(p, View::Normal, screens);
    EXPECT_EQ(m, screens[1]);
    EXPECT_EQ(clampToScreen(p, View::Normal, m), p);
    // Off the right edge of the second monitor it comes back to that edge.
    const Point far{3000, 300};
    // 3000 lies past 2944, the second monitor's right edge, yet that monitor is still chosen, so x
    // comes back to 2944 minus 436, 2508, not to the first monitor's 588.
    EXPECT_EQ(clampToScreen(far, View::Normal, monitorFor(far, View::Normal, screens)),
              (Point{1024 + 1920 - 436, 300}));
    // Left of everything: the nearest monitor is the first.
    EXPECT_EQ(monitorFor({-2000, 100}, View::Normal, screens), screens[0]);
    // A monitor that does not start at 0 takes the ends of the range too.
    EXPECT_EQ(clampToScreen({-2147483647 - 1, 300}, View::Normal, screens[1]), (Point{1024, 300}));
    EXPECT_EQ(clampToScreen({2147483647, 2147483647}, View::Normal, screens[1]), (Point{1024 + 1920 - 436, 692}));
}

TEST(Clamp, StartupRestoresOntoTheMonitorThatHoldsTheWindow)
{
    struct Row {
        const char* x;
        const char* y;
        Point placed;
    };
    // The largest point lands on the nearer second monitor at 1868, 736, its right and bottom
    // edges less 436 and 288; the smallest lands on the first at the normal view's fallback of 0,
    // -19.
    const Row rows[] = {
        {"1800", "900", {1800, 900}},
        // Far off every monitor: back onto the nearest one.
        {"2147483647", "2147483647", {1024 + 1280 - 436, 1024 - 288}},
        {"-2147483648", "-2147483648", {0, -19}},
    };
    for (const Row& row : rows) {
        Rig r;
        // Two monitors side by side, the second 1280 by 1024; the stored place is given as text in
        // the SETUP section before load places the window.
        r.window.monitors = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
        r.store.set("SETUP", "POSI_X", row.x);
        r.store.set("SETUP", "POSI_Y", row.y);
        r.load();
        EXPECT_EQ(r.window.pos, row.placed) << row.x << "," << row.y;
    }
}

TEST(Views, CompactClampsAndNormalNeverMoves)
{
    Rig r;
    r.load();
    r.window.pos = {900, 100};
    // Only the clamp on entering the compact view counts as a move; returning to Normal leaves the
    // position alone.
    const int moves = r.window.moves;
    r.choose(MenuItem::VIEW_COMPACT);
    EXPECT_EQ(r.window.pos, (Point{630, 100}));
    EXPECT_EQ(r.window.shape, View::Compact);
    EXPECT_EQ(r.form().ViewType, View::Compact);
    EXPECT_TRUE(r.form().lcd[Slot::Compact].visible);
    EXPECT_FALSE(r.form().lcd[Slot::Paneru].visible);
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
    // Minimising has no check of its own in the menu: the check stays on VIEW_MAX.
    EXPECT_TRUE(r.form().menu.checked(MenuItem::VIEW_MAX));
    EXPECT_FALSE(r.form().menu.checked(MenuItem::VIEW_MIN));
}

TEST(Views, StoredCompactViewIsRestored)
{
    Rig r;
    // The compact view is read from a stored 2, and Quit saves it as 1.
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
    r.choose(MenuItem::TOP_VIEW);
    EXPECT_FALSE(r.window.topMost);
    EXPECT_TRUE(r.window.shown);
    r.choose(MenuItem::TOP_VIEW);
    EXPECT_TRUE(r.window.topMost);
    EXPECT_TRUE(r.form().menu.checked(MenuItem::TOP_VIEW));
}

TEST(Skins, EachSkinActivatesItsHotAreas)
{
    struct Row {
        MenuItem item;
        std::vector<HotArea> active;
    };
    using H = HotArea;
    // SKIN4 alone uses the select and start areas made for it; SKIN3 and SKIN4 share the smaller A
    // and B areas, and SKIN0 to SKIN2 use the plain four.
    const Row rows[] = {
        {MenuItem::SKIN4,
         {H::select_button_on_skin4, H::start_button_on_skin4, H::B_button_on_skin34, H::A_button_on_skin34}},
        {MenuItem::SKIN3, {H::select_button, H::start_button, H::B_button_on_skin34, H::A_button_on_skin34}},
        {MenuItem::SKIN2, {H::select_button, H::start_button, H::B_button, H::A_button}},
        {MenuItem::SKIN1, {H::select_button, H::start_button, H::B_button, H::A_button}},
        {MenuItem::SKIN0, {H::select_button, H::start_button, H::B_button, H::A_button}},
    };
    Rig r;
    r.load();
    for (const Row& row : rows) {
        r.choose(row.item);
        // Every hot area is checked by index up to kHotAreaCount, so any area not listed for the
        // skin must be hidden.
        for (int i = 0; i < kHotAreaCount; ++i) {
            const H a = static_cast<H>(i);
            const bool expected = std::find(row.active.begin(), row.active.end(), a) != row.active.end();
            EXPECT_EQ(r.form().hot.visible(a), expected) << entryOf(row.item).name << " " << hotAreaInfo(a).name;
        }
        // Exactly one skin item is checked, the one just chosen.
        for (MenuItem s : {MenuItem::SKIN0, MenuItem::SKIN1, MenuItem::SKIN2, MenuItem::SKIN3, MenuItem::SKIN4})
            EXPECT_EQ(r.form().menu.checked(s), s == row.item);
        // The panel picture's index follows the skin number.
        EXPECT_EQ(r.form().lcd[Slot::Paneru].picture.index, r.form().SkinNo);
    }
}

TEST(Skins, ClicksReachOnlyActiveAreas)
{
    Rig r;
    r.load();
    r.choose(MenuItem::SKIN4);
    // Where the large A key would be but outside the small area: the face.
    EXPECT_EQ(r.form().hot.at({320, 165}), std::nullopt);
    // With skin 4 only the small A area answers, here at 340, 186; after switching to skin 0, the
    // point 320, 165 falls on the large A key.
    EXPECT_EQ(r.form().hot.at({340, 186}), HotArea::A_button_on_skin34);
    r.choose(MenuItem::SKIN0);
    EXPECT_EQ(r.form().hot.at({320, 165}), HotArea::A_button);
    // The select area's edge runs between these points: 62, 180 hits nothing while 63, 177 hits
    // it.
    EXPECT_EQ(r.form().hot.at({62, 180}), std::nullopt);
    EXPECT_EQ(r.form().hot.at({63, 177}), HotArea::select_button);
}

TEST(Skins, ChoosingASkinLeavesTheActivityAlone)
{
    Rig r;
    r.load();
    // The run starts with A after START at time 0, and the skin changes 3000 later, between the A
    // and B taps.
    r.at(0);
    r.tap(Key::START);
    r.tap(Key::A);
    r.at(3000);
    r.choose(MenuItem::SKIN2);
    r.tap(Key::B);
    r.at(10001);
    // Both presses show, one on each side of the skin change.
    EXPECT_EQ(r.lcd(), "   2  0");
}

TEST(HotAreaClicks, EveryClickDuringARunCounts)
{
    Rig r;
    r.load();
    r.at(0);
    r.click(HotArea::start_button);
    r.click(HotArea::A_button); // starts the run
    for (int i = 1; i <= 10; ++i) {
        r.at(i * 100);
        r.click(HotArea::A_button); // the first right after the starting click counts too
    }
    // Eleven A clicks in all: the starting one and the ten from the loop.
    EXPECT_EQ(r.lcd(), "  11 10");
    r.click(HotArea::select_button); // refused during the run
    EXPECT_EQ(r.form().ModeNo, Mode::STNG);
    r.click(HotArea::A_button_on_skin34); // inactive with skin 0
    EXPECT_EQ(r.lcd(), "  11 10");
    r.at(10001);
    // At 10001 select is no longer refused, and the two clicks leave the mode at STOP.
    r.click(HotArea::select_button);
    r.click(HotArea::select_button); // a double click: two presses
    EXPECT_EQ(r.form().ModeNo, Mode::STOP);
}

TEST(HotAreaClicks, AClickLeavesItsButtonReleased)
{
    struct Row {
        HotArea area;
        int16_t key;
    };
    // Each row pairs a hot area with the same device button on the keyboard, each in a fresh rig.
    for (const Row row : {Row{HotArea::A_button, Key::A}, Row{HotArea::B_button, Key::B}}) {
        Rig r;
        r.load();
        r.at(0);
        r.tap(Key::START);
        r.click(row.area); // starts the run
        r.press(row.key);  // the same button on the keyboard is a new press
        EXPECT_EQ(r.lcd(), "   2 10") << hotAreaInfo(row.area).name;
        r.release(row.key);
        // After the keyboard release, a click counts again, as 3, so a click is a whole press and
        // release.
        r.click(row.area);
        EXPECT_EQ(r.lcd(), "   3 10") << hotAreaInfo(row.area).name;
    }
}

TEST(Menu, TreeCaptionsAndAvailability)
{
    std::string top;
    for (const MenuEntry& e : menuTree()) {
        // Top-level entries are those whose parent is MenuItem::Count, and the string keeps the
        // tree's order.
        if (e.parent == MenuItem::Count)
            top += std::string(e.name) + " ";
    }
    EXPECT_EQ(top, "VIEW HAIFUN0 TOP_VIEW CLOCK SKIN CONTROLLERS HISTORY HAIFUN1 RESET HAIFUN2 Quit ");
    EXPECT_STREQ(entryOf(MenuItem::CLOCK_12).caption, "[12時間] 通常時計 ");
    EXPECT_STREQ(entryOf(MenuItem::SKIN2).caption, "オリジナル 1");
    Menu m;
    // A fresh Menu starts with RESET and HAIFUN1 disabled.
    EXPECT_FALSE(m.enabled(MenuItem::RESET));
    EXPECT_FALSE(m.enabled(MenuItem::HAIFUN1));
    EXPECT_TRUE(m.enabled(MenuItem::Quit));
    Rig r;
    r.load();
    r.choose(MenuItem::RESET); // has no action
    EXPECT_FALSE(r.device->ended());
}

} // namespace
} // namespace tw::test
