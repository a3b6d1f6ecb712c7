#include "parts/window_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tw {

const std::vector<ShapePart>& shapeOf(View view)
{
    static const std::vector<ShapePart> normal = {
        {ShapePart::RoundRect, {7, 26, 430 - 7, 282 - 26}, 54, 54, false},
        {ShapePart::Ellipse, {55, 79, 99 - 55, 123 - 79}, 0, 0, true},
    };
    static const std::vector<ShapePart> compact = {
        {ShapePart::RoundRect, {220, 67, 382 - 220, 128 - 67}, 8, 8, false},
    };
    return view == View::Normal ? normal : compact;
}

namespace {

// A stored position may lie anywhere in the 32-bit range, so everything added
// to it is computed in 64 bits.
struct WidePoint {
    int64_t x = 0;
    int64_t y = 0;
};

WidePoint bodyCentre(Point box, View view)
{
    const Rect& body = shapeOf(view).front().box;
    return {int64_t{box.x} + body.x + body.w / 2, int64_t{box.y} + body.y + body.h / 2};
}

bool holds(const Rect& r, WidePoint p)
{
    return p.x >= r.x && p.x < int64_t{r.x} + r.w && p.y >= r.y && p.y < int64_t{r.y} + r.h;
}

// Squared distance as a double: exact for every realistic desktop, and free
// of overflow for the far-off points a hand-edited position can give.
double distanceSquared(const Rect& r, WidePoint p)
{
    const int64_t right = int64_t{r.x} + r.w - 1;
    const int64_t bottom = int64_t{r.y} + r.h - 1;
    const double dx = static_cast<double>(p.x < r.x ? r.x - p.x : (p.x > right ? p.x - right : 0));
    const double dy = static_cast<double>(p.y < r.y ? r.y - p.y : (p.y > bottom ? p.y - bottom : 0));
    return dx * dx + dy * dy;
}

} // namespace

Rect monitorFor(Point outerBox, View view, const std::vector<Rect>& screens)
{
    const WidePoint c = bodyCentre(outerBox, view);
    for (const Rect& s : screens) {
        if (holds(s, c))
            return s;
    }
    const Rect* best = &screens.front();
    double bestD = std::numeric_limits<double>::infinity();
    for (const Rect& s : screens) {
        const double d = distanceSquared(s, c);
        if (d < bestD) {
            bestD = d;
            best = &s;
        }
    }
    return *best;
}

Point clampToScreen(Point p, View view, const Rect& screen)
{
    int64_t x = int64_t{p.x} - screen.x;
    int64_t y = int64_t{p.y} - screen.y;
    const int64_t W = screen.w;
    const int64_t H = screen.h;
    if (view == View::Normal) {
        if (x + 23 > W)
            x = W - 436;
        else if (x < -413)
            x = 0;
        if (y + 45 > H)
            y = H - 288;
        else if (y < -259)
            y = -19;
    } else {
        if (x + 227 > W)
            x = W - 394;
        else if (x < -373)
            x = -207;
        if (y + 75 > H)
            y = H - 140;
        else if (y < -119)
            y = -55;
    }
    // Unclamped, the sum is the position given; clamped, a place on the screen.
    return {static_cast<int>(x + screen.x), static_cast<int>(y + screen.y)};
}

PointF centredOn(const Rect& screen)
{
    return {static_cast<float>(screen.x) + static_cast<float>(screen.w - kOuterWidth) / 2.0f,
            static_cast<float>(screen.y) + static_cast<float>(screen.h - kOuterHeight) / 2.0f};
}

int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v)); // default rounding mode is to nearest even
}

} // namespace tw
