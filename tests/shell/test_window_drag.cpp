// Where a drag of the device meets the edges of the area for windows: the
// places at which the drag goes to the window manager.
#include "platform/window_drag.h"

#include <gtest/gtest.h>

namespace {

// A screen of 1024 x 768 with a panel of 26 pixels along its bottom, and the
// device's window.
const QRect kArea(0, 0, 1024, 742);
const QSize kWindow(430, 263);

QRect at(int x, int y)
{
    return {QPoint(x, y), kWindow};
}

struct Step {
    const char* what;
    QPoint from;
    QPoint to;
    bool crosses;
    QPoint stop; // where the window stops on the way
};

TEST(WindowDrag, AStepOutOfTheAreaCrossesAnEdgeAndStopsAtIt)
{
    const Step steps[] = {
        {"inside", {300, 200}, {320, 190}, false, {320, 190}},
        {"up to the left edge, flush", {30, 200}, {0, 200}, false, {0, 200}},
        {"out of the left edge", {30, 200}, {-20, 215}, true, {0, 215}},
        {"from flush with the left edge", {0, 200}, {-1, 200}, true, {0, 200}},
        {"from flush with the top edge", {300, 0}, {310, -7}, true, {310, 0}},
        {"out of the right edge", {580, 200}, {600, 200}, true, {594, 200}},
        {"out of the bottom edge, above the panel", {300, 470}, {300, 490}, true, {300, 479}},
        {"over the top-left corner", {10, 12}, {-30, -40}, true, {0, 0}},
        {"further out, already past the left edge", {-20, 200}, {-60, 210}, false, {-60, 210}},
        {"back in, from past the left edge", {-20, 200}, {10, 200}, false, {10, 200}},
        {"past the left edge, out of the bottom edge", {-20, 470}, {-40, 500}, true, {-40, 479}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(tw::drag::crossesEdge(kArea, at(s.from.x(), s.from.y()), at(s.to.x(), s.to.y())), s.crosses)
            << s.what;
        EXPECT_EQ(tw::drag::stopAtEdges(kArea, at(s.from.x(), s.from.y()), s.to), s.stop) << s.what;
    }
}

TEST(WindowDrag, OnlyAWindowFlushWithAnEdgeIsAtIt)
{
    EXPECT_TRUE(tw::drag::atEdge(kArea, at(0, 200)));
    EXPECT_TRUE(tw::drag::atEdge(kArea, at(300, 0)));
    EXPECT_TRUE(tw::drag::atEdge(kArea, at(594, 200)));
    EXPECT_TRUE(tw::drag::atEdge(kArea, at(300, 479)));
    EXPECT_FALSE(tw::drag::atEdge(kArea, at(1, 1)));
    EXPECT_FALSE(tw::drag::atEdge(kArea, at(593, 478)));
    EXPECT_FALSE(tw::drag::atEdge(kArea, at(-20, 200)));
}

} // namespace
