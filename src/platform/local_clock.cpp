/*
 * Reports Qt's local time as hours, minutes, seconds and the milliseconds left in the second.
 */
#include "platform/local_clock.h"

#include <QTime>

namespace tw {

TimeOfDay QtLocalClock::now()
{
    const QTime t = QTime::currentTime();
    // For example, 250 ms into the second gives 750.
    return {t.hour(), t.minute(), t.second(), 1000 - t.msec()};
}

} // namespace tw
