// The random source behind the slot machine and the typing race.
#include "platform/std_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(StdRandom, DigitsAreEvenlySpreadAndValuesStayBelowOne)
{
    tw::StdRandom random(20240611);
    constexpr int kDraws = 1'000'000;
    std::array<int, 10> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++counts[static_cast<int>(std::floor(10 * r))];
    }
    for (int d = 0; d < 10; ++d)
        EXPECT_NEAR(counts[d] / double(kDraws), 0.1, 0.001) << "digit " << d;
}

TEST(StdRandom, FixedSeedRepeatsAndReseedDoesNot)
{
    tw::StdRandom a(7);
    tw::StdRandom b(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.next(), b.next());

    // Two reseeds in a row give different sequences.
    a.reseed();
    b.reseed();
    bool differs = false;
    for (int i = 0; i < 4 && !differs; ++i)
        differs = a.next() != b.next();
    EXPECT_TRUE(differs);
}

} // namespace
