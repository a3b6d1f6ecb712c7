// Keeping the window on the monitor that holds it: the clamp rule, the choice
// of monitor, and the stored place restored at startup.
#include <gtest/gtest.h>

#include "parts/window_rules.h"
#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Clamp, SingleMonitorTable)
{
    const Rect screen{0, 0, 1024, 768};
    struct Row {
        Point in;
        View view;
        Point out;
    };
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
        EXPECT_EQ(clampToScreen(r.in, r.view, screen), r.out)
            << r.in.x << "," << r.in.y << (r.view == View::Normal ? " normal" : " compact");
    }
}

TEST(Clamp, AWindowOnTheSecondMonitorStaysThere)
{
    const std::vector<Rect> screens{{0, 0, 1024, 768}, {1024, -100, 1920, 1080}};
    const Point p{1500, 300};
    const Rect m = monitorFor(p, View::Normal, screens);
    EXPECT_EQ(m, screens[1]);
    EXPECT_EQ(clampToScreen(p, View::Normal, m), p);
    // Off the right edge of the second monitor it comes back to that edge.
    const Point far{3000, 300};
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
    const Row rows[] = {
        {"1800", "900", {1800, 900}},
        // Far off every monitor: back onto the nearest one.
        {"2147483647", "2147483647", {1024 + 1280 - 436, 1024 - 288}},
        {"-2147483648", "-2147483648", {0, -19}},
    };
    for (const Row& row : rows) {
        Rig r;
        r.window.monitors = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
        r.store.set("SETUP", "POSI_X", row.x);
        r.store.set("SETUP", "POSI_Y", row.y);
        r.load();
        EXPECT_EQ(r.window.pos, row.placed) << row.x << "," << row.y;
    }
}

} // namespace
} // namespace tw::test
