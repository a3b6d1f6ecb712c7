// Points and rectangles in pixels, and the device window's two views.
#pragma once

#include <cstdint>

namespace tw {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool operator==(const Rect&) const = default;
};

// The two views; the value is ViewType.
enum class View : int16_t { Normal = 0, Compact = -1 };

} // namespace tw
