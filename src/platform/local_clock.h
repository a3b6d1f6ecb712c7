// The local time of day from the system clock and time zone.
#pragma once

#include "host/host.h"

namespace tw {

class QtLocalClock : public LocalClock {
public:
    TimeOfDay now() override;
};

} // namespace tw
