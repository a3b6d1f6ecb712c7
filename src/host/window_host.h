// The desktop window the device lives in, as the host provides it.
#pragma once

#include <vector>

#include "parts/geometry.h"

namespace tw {

// Positions are the notional outer box (436 x 288) in screen pixels: the
// face's top-left pixel lies at (+3, +22).
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual Point position() = 0;
    virtual void move(Point outerBox) = 0;
    // Monitor rectangles in screen pixels; the first is the primary.
    virtual std::vector<Rect> screens() = 0;
    // Cuts the window to the outline of the view (shapeOf() in window_rules.h).
    virtual void setShape(View view) = 0;
    // Applies the stacking and shows the window.
    virtual void setTopMost(bool topMost) = 0;
    virtual void minimize() = 0;
};

} // namespace tw
