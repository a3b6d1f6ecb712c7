#include "parts/window_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tw {

namespace {

// A box from its top-left corner and its exclusive bottom-right corner, as
// the outlines are given.
constexpr Rect corners(int left, int top, int right, int bottom)
{
    return {left, top, right - left, bottom - top};
}

// The bodies: what the clamp and the choice of monitor measure.
constexpr Rect kNormalBody = corners(7, 26, 430, 282);
constexpr Rect kCompactBody = corners(220, 67, 382, 128); // the LCD

constexpr const Rect& bodyOf(View view)
{
    return view == View::Normal ? kNormalBody : kCompactBody;
}

} // namespace

const std::vector<ShapePart>& shapeOf(View view)
{
    static const std::vector<ShapePart> normal = {
        {ShapePart::RoundRect, kNormalBody, 54, 54, false},
        {ShapePart::Ellipse, corners(55, 79, 99, 123), 0, 0, true}, // the hole
    };
    static const std::vector<ShapePart> compact = {
        {ShapePart::RoundRect, kCompactBody, 8, 8, false},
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
    const Rect& body = bodyOf(view);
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
    // How little of the body may stay on the screen at each edge before the
    // window is brought back, and where it then stands: the body this far
    // inside that edge.
    struct Edges {
        int right, left, bottom, top;
    };
    struct ClampRule {
        Edges least; // fewer body pixels than this left on screen: clamp
        Edges inset; // the body's distance from the screen edge after it
    };
    // Normal: back flush with the outer box at the right and bottom, with the
    // body 7 pixels in at the left and top.
    static constexpr ClampRule kNormal{
        {16, 17, 19, 23},
        {kOuterWidth - (kNormalBody.x + kNormalBody.w), 7, kOuterHeight - (kNormalBody.y + kNormalBody.h), 7}};
    static constexpr ClampRule kCompact{{7, 9, 8, 9}, {12, 13, 12, 12}};
    const ClampRule& rule = view == View::Normal ? kNormal : kCompact;
    const Rect& body = bodyOf(view);
    const int64_t bodyRight = int64_t{body.x} + body.w;
    const int64_t bodyBottom = int64_t{body.y} + body.h;

    int64_t x = int64_t{p.x} - screen.x;
    int64_t y = int64_t{p.y} - screen.y;
    const int64_t W = screen.w;
    const int64_t H = screen.h;
    // The right (bottom) edge is tested first, the left (top) one only when
    // it did not apply; x before y.
    if (W - (x + body.x) < rule.least.right)
        x = W - rule.inset.right - bodyRight;
    else if (x + bodyRight < rule.least.left)
        x = rule.inset.left - body.x;
    if (H - (y + body.y) < rule.least.bottom)
        y = H - rule.inset.bottom - bodyBottom;
    else if (y + bodyBottom < rule.least.top)
        y = rule.inset.top - body.y;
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
