/*
 * Splits milliseconds into figures from tens of minutes down to hundredths, and a score into four
 * places, both through splitByUnits.
 */
#include "activities/digits.h"

namespace tw {

TimeDigits splitMilliseconds(int64_t ms)
{
    const auto d = splitByUnits<6>(ms, {600000, 60000, 10000, 1000, 100, 10});
    return {d[0], d[1], d[2], d[3], d[4], d[5]};
}

ScoreDigits splitScore(int score)
{
    const auto d = splitByUnits<4>(score, {1000, 100, 10, 1});
    return {d[0], d[1], d[2], d[3]};
}

} // namespace tw
