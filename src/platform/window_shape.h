// The window's outline as a Qt region in widget (face) coordinates.
#pragma once

#include <QRegion>

#include "app/host.h"

namespace tw {

QRegion shapeRegion(View view);

} // namespace tw
