#include "platform/window_shape.h"

#include <QPainterPath>
#include <QPolygon>

#include "display/window_rules.h"

namespace tw {

namespace {

QRegion partRegion(const ShapePart& part)
{
    // Outer-box pixels to face pixels.
    const QRect box(part.box.x - kFaceOffset.x, part.box.y - kFaceOffset.y, part.box.w, part.box.h);
    if (part.kind == ShapePart::Ellipse)
        return QRegion(box, QRegion::Ellipse);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), part.cornerW / 2.0, part.cornerH / 2.0);
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace

QRegion shapeRegion(View view)
{
    QRegion region;
    for (const ShapePart& part : shapeOf(view)) {
        if (part.subtract)
            region = region.subtracted(partRegion(part));
        else
            region = region.united(partRegion(part));
    }
    return region;
}

} // namespace tw
