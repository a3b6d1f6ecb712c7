// The window's outline as a Qt region, and on X11 as the native window's
// shape.
#pragma once

#include <QRegion>
#include <QWindow>

#include "host/host.h"

namespace tw {

// The outline of `view` in widget (face) coordinates, drawn at `scale`
// device pixels per face pixel: at 2 the corners and the hole are cut at
// twice the resolution, as smooth as the artwork painted at that scale.
QRegion shapeRegion(View view, qreal scale = 1.0);

// Cuts the native X11 window `window` to the outline of `view` in device
// pixels at `scale`. False when there is no X11 display to do it on.
bool cutX11Window(WId window, View view, qreal scale);

} // namespace tw
