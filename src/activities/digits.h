// The one way a count is split into the figures the LCD shows: how many of
// each unit it holds, largest unit first, each taken out before the next.
// What is left below the smallest unit is dropped, and a negative count gives
// all zeros. Each figure is what subtracting its unit over and over until
// less than one unit remains would count; dividing gets there at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tw {

template <std::size_t N> constexpr std::array<int, N> splitByUnits(int64_t count, const std::array<int64_t, N>& units)
{
    std::array<int, N> figures{};
    if (count < 0)
        return figures;
    for (std::size_t i = 0; i < N; ++i) {
        figures[i] = static_cast<int>(count / units[i]);
        count %= units[i];
    }
    return figures;
}

// A stopwatch reading or a TYPE time: tens of minutes to hundredths, the
// last 0-9 ms dropped.
struct TimeDigits {
    int tenMinutes = 0;
    int minutes = 0;
    int tenSeconds = 0;
    int seconds = 0;
    int tenths = 0;
    int hundredths = 0;
};
TimeDigits splitMilliseconds(int64_t ms);

// A score or best in the four large places.
struct ScoreDigits {
    int thousands = 0;
    int hundreds = 0;
    int tens = 0;
    int units = 0;
};
ScoreDigits splitScore(int score);

} // namespace tw
