// Geometry of the device window: its outline in both views, the rule that
// keeps it on the monitor, and centring. Positions are the notional outer box
// (436 x 288 screen pixels) whose (3, 22) is the face's top-left pixel.
#pragma once

#include <vector>

#include "parts/geometry.h"

namespace tw {

inline constexpr int kOuterWidth = 436;
inline constexpr int kOuterHeight = 288;
inline constexpr Point kFaceOffset{3, 22};
inline constexpr int kFaceWidth = 430;
inline constexpr int kFaceHeight = 263;

// One piece of an outline, in outer-box pixels, right and bottom exclusive.
struct ShapePart {
    enum Kind { RoundRect, Ellipse } kind;
    Rect box;
    int cornerW = 0; // width and height of the corner ellipse (RoundRect)
    int cornerH = 0;
    bool subtract = false; // cut out of the parts before it
};

const std::vector<ShapePart>& shapeOf(View view);

// The monitor that holds the window: the one under the body's centre, else
// the nearest, else the first (primary). `screens` must not be empty.
Rect monitorFor(Point outerBox, View view, const std::vector<Rect>& screens);

// Brings a window that has almost left the monitor wholly back to that edge.
Point clampToScreen(Point outerBox, View view, const Rect& screen);

// The outer box centred on the monitor, as the unrounded value.
struct PointF {
    float x = 0;
    float y = 0;
};
PointF centredOn(const Rect& screen);

// Rounds half to even, as the stored positions are read.
int roundHalfEven(double v);

} // namespace tw
