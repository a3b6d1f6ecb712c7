// The window's outline in each view, sampled where a wrong region shows:
// the body, the round hole, the rounded corners and the edges.
#include "platform/window_shape.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// One probe point, whether it must lie in the region, and a label printed when the check fails.
struct Sample {
    int x;
    int y;
    bool inside;
    const char* where;
};

TEST(WindowShape, NormalViewIsTheRoundedBodyWithAHole)
{
    const QRegion r = tw::shapeRegion(tw::View::Normal);
    // QRect(4, 4, 423, 256) spans x 4 to 426 and y 4 to 259 inclusive. The edge samples below
    // check exactly these limits: 426 is inside and 427 is outside.
    EXPECT_EQ(r.boundingRect(), QRect(4, 4, 423, 256));
    const Sample samples[] = {
        {215, 130, true, "middle of the body"},
        {330, 80, true, "LCD"},
        {74, 79, false, "centre of the hole"},
        {60, 79, false, "inside the hole, near its left edge"},
        {74, 100, false, "bottom row of the hole"},
        {74, 102, true, "just below the hole"},
        {50, 79, true, "just left of the hole"},
        {0, 0, false, "face corner"},
        {4, 4, false, "bounding corner, cut by the rounding"},
        {10, 10, false, "outside the corner arc"},
        {14, 14, true, "inside the corner arc"},
        {415, 248, true, "inside the bottom-right arc"},
        {420, 253, false, "outside the bottom-right arc"},
        {426, 259, false, "bottom-right bounding corner"},
        {4, 130, true, "left edge"},
        {3, 130, false, "left of the left edge"},
        {426, 130, true, "right edge"},
        {427, 130, false, "right of the right edge"},
        {215, 4, true, "top edge"},
        {215, 3, false, "above the top edge"},
        {215, 259, true, "bottom edge"},
        {215, 260, false, "below the bottom edge"},
    };
    // On failure, prints the sample's label and coordinates.
    for (const Sample& s : samples)
        EXPECT_EQ(r.contains(QPoint(s.x, s.y)), s.inside) << s.where << " (" << s.x << "," << s.y << ")";
}

TEST(WindowShape, CompactViewIsTheLcdOnly)
{
    const QRegion r = tw::shapeRegion(tw::View::Compact);
    // QRect(217, 45, 162, 61) spans x 217 to 378 and y 45 to 105. Its corner pixels are outside
    // the region because the corners are rounded.
    EXPECT_EQ(r.boundingRect(), QRect(217, 45, 162, 61));
    const Sample samples[] = {
        {298, 75, true, "middle of the LCD"},
        {217, 75, true, "left edge"},
        {216, 75, false, "left of the left edge"},
        {378, 75, true, "right edge"},
        {379, 75, false, "right of the right edge"},
        {298, 45, true, "top edge"},
        {298, 44, false, "above the top edge"},
        {298, 105, true, "bottom edge"},
        {298, 106, false, "below the bottom edge"},
        {217, 45, false, "top-left corner, rounded off"},
        {378, 105, false, "bottom-right corner, rounded off"},
        {220, 48, true, "inside the top-left arc"},
        {215, 130, false, "where the body was"},
        {330, 180, false, "where the A button was"},
    };
    // On failure, prints the sample's label and coordinates.
    for (const Sample& s : samples)
        EXPECT_EQ(r.contains(QPoint(s.x, s.y)), s.inside) << s.where << " (" << s.x << "," << s.y << ")";
}

TEST(WindowShape, AtScaleTwoTheOutlineIsCutInDevicePixels)
{
    // Device pixels; a pixel is inside when its centre is. Cut at the single
    // scale and doubled, rows 8 and 9 would be alike and step by 7 pixels.
    const QRegion r = tw::shapeRegion(tw::View::Normal, 2.0);
    // Every figure is the single-scale box doubled: 4 × 2 = 8, 423 × 2 = 846 and 256 × 2 = 512.
    EXPECT_EQ(r.boundingRect(), QRect(8, 8, 846, 512));
    // These coordinates are device pixels at scale 2, not the single-scale points doubled.
    const Sample samples[] = {
        {55, 8, true, "first pixel of the top row"},
        {54, 8, false, "left of the top row"},
        {49, 9, true, "first pixel of the second row"},
        {48, 9, false, "left of the second row"},
        {806, 8, true, "last pixel of the top row"},
        {807, 8, false, "right of the top row"},
        {8, 62, true, "left edge, where the corner ends"},
        {845, 511, false, "bottom-right corner"},
        {140, 114, true, "left of the hole's top row"},
        {141, 114, false, "the hole's top row"},
        {154, 114, false, "the hole's top row, right end"},
        {155, 114, true, "right of the hole's top row"},
        {148, 158, false, "centre of the hole"},
        {103, 158, true, "left of the hole's widest row"},
        {104, 158, false, "left end of the hole's widest row"},
        {148, 202, true, "below the hole"},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(r.contains(QPoint(s.x, s.y)), s.inside) << s.where << " (" << s.x << "," << s.y << ")";
    // The compact outline too, and every whole scale keeps the face's size.
    EXPECT_EQ(tw::shapeRegion(tw::View::Compact, 2.0).boundingRect(), QRect(434, 90, 324, 122));
    // At scale 3: 4 × 3 = 12, 423 × 3 = 1269 and 256 × 3 = 768.
    EXPECT_EQ(tw::shapeRegion(tw::View::Normal, 3.0).boundingRect(), QRect(12, 12, 1269, 768));
}

} // namespace
