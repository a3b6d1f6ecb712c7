/*
 * Geometry rules for the window's two views: the outline each view is cut to, which monitor a
 * position belongs to, how a position is pulled back onto that monitor, and where a centred window
 * goes. A monitor is chosen by the centre of the view's first shape part, so the same outer box
 * can belong to different monitors in the two views.
 */
#include "display/window_rules.h"

#include <cmath>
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

// Centre of the view's first shape part in screen pixels, using integer halves; in the normal view
// that is the outer box plus (218, 154).
Point bodyCentre(Point box, View view)
{
    const Rect& body = shapeOf(view).front().box;
    return {box.x + body.x + body.w / 2, box.y + body.y + body.h / 2};
}

long long distanceSquared(const Rect& r, Point p)
{
    const long long dx = p.x < r.x ? r.x - p.x : (p.x >= r.x + r.w ? p.x - (r.x + r.w - 1) : 0);
    const long long dy = p.y < r.y ? r.y - p.y : (p.y >= r.y + r.h ? p.y - (r.y + r.h - 1) : 0);
    return dx * dx + dy * dy;
}

} // namespace

Rect monitorFor(Point outerBox, View view, const std::vector<Rect>& screens)
{
    const Point c = bodyCentre(outerBox, view);
    for (const Rect& s : screens) {
        if (s.contains(c))
            return s;
    }
    // No screen holds the centre, so the nearest one by squared gap wins, with ties going to the
    // earlier screen; screens must not be empty.
    const Rect* best = &screens.front();
    long long bestD = std::numeric_limits<long long>::max();
    for (const Rect& s : screens) {
        const long long d = distanceSquared(s, c);
        if (d < bestD) {
            bestD = d;
            best = &s;
        }
    }
    return *best;
}

// Works relative to the screen's origin and changes an axis only when it is out of range. For
// example, in the normal view on a 1920-wide screen, x = 1900 fails x + 23 <= 1920 and moves to
// 1484.
Point clampToScreen(Point p, View view, const Rect& screen)
{
    int x = p.x - screen.x;
    int y = p.y - screen.y;
    const int W = screen.w;
    const int H = screen.h;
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
    return {x + screen.x, y + screen.y};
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
