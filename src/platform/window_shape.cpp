#include "platform/window_shape.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <vector>

#include "parts/window_rules.h"

#ifdef TAPWICK_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#endif

namespace tw {

namespace {

// The pixels of a rounded rectangle (an ellipse when the radii are half the
// box), a pixel being inside when its centre is: built row by row from the
// exact curve, so the edge is true to the pixel at any scale.
QRegion roundedRegion(const QRectF& box, qreal rx, qreal ry)
{
    std::vector<QRect> rows;
    const int top = static_cast<int>(std::ceil(box.top() - 0.5));
    const int bottom = static_cast<int>(std::floor(box.bottom() - 0.5)) + 1;
    for (int y = top; y < bottom; ++y) {
        const qreal centre = y + 0.5;
        const qreal dy = std::max({box.top() + ry - centre, centre - (box.bottom() - ry), qreal(0)});
        const qreal inset = dy > 0 ? rx * (1 - std::sqrt(std::max(qreal(0), 1 - (dy / ry) * (dy / ry)))) : 0;
        const int left = static_cast<int>(std::ceil(box.left() + inset - 0.5));
        const int right = static_cast<int>(std::floor(box.right() - inset - 0.5)) + 1;
        if (right > left)
            rows.emplace_back(left, y, right - left, 1);
    }
    QRegion region;
    region.setRects(rows.data(), static_cast<int>(rows.size()));
    return region;
}

QRegion partRegion(const ShapePart& part, qreal scale)
{
    // Outer-box pixels to face pixels, then to device pixels.
    const QRectF box((part.box.x - kFaceOffset.x) * scale, (part.box.y - kFaceOffset.y) * scale, part.box.w * scale,
                     part.box.h * scale);
    if (part.kind == ShapePart::Ellipse)
        return roundedRegion(box, box.width() / 2, box.height() / 2);
    return roundedRegion(box, part.cornerW * scale / 2, part.cornerH * scale / 2);
}

} // namespace

QRegion shapeRegion(View view, qreal scale)
{
    QRegion region;
    for (const ShapePart& part : shapeOf(view)) {
        if (part.subtract)
            region = region.subtracted(partRegion(part, scale));
        else
            region = region.united(partRegion(part, scale));
    }
    return region;
}

bool cutX11Window(WId window, View view, qreal scale)
{
#ifdef TAPWICK_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window)
        return false;
    const QRegion region = shapeRegion(view, scale);
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) {
        rects.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()), static_cast<unsigned short>(r.width()),
                         static_cast<unsigned short>(r.height())});
    }
    XShapeCombineRectangles(display, static_cast<Window>(window), ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
    XFlush(display);
    return true;
#else
    (void)window;
    (void)view;
    (void)scale;
    return false;
#endif
}

} // namespace tw
