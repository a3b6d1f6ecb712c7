// Time through a suspend: the device's tick keeps counting while the computer
// sleeps, and the X server's stamps, taken from a clock that stops meanwhile,
// still place each input at the moment it arrived.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/fakes.h"

namespace tw::test {
namespace {

struct ArrivalCase {
    const char* what;
    int64_t boot;
    int64_t mono;
    uint64_t stamp;
    int64_t arrival;
};

TEST(EventArrival, ServerStampsWithinTenMinutesAreShiftedOntoTheBootClock)
{
    constexpr int64_t big = 0x1'2345'6789; // past 32 bits: the stamp is truncated
    const auto low = static_cast<uint32_t>(big);
    // A clock just after its low 32 bits wrapped to zero.
    constexpr int64_t wrapped = 0x5'0000'0010;
    // Ten minutes of suspend since boot.
    constexpr int64_t slept = 600'000;
    const ArrivalCase cases[] = {
        {"same millisecond", 5000, 5000, 5000, 5000},
        {"15 ms ago", 5000, 5000, 4985, 4985},
        {"two seconds ago", 5000, 5000, 3000, 3000},
        {"held up for seven seconds", 20'000, 20'000, 13'000, 13'000},
        {"ten minutes ago", 700'000, 700'000, 100'000, 100'000},
        {"just over ten minutes ago: as old as is kept", 700'000, 700'000, 99'999, 100'000},
        {"an hour ago: as old as is kept", 4'000'000, 4'000'000, 400'000, 3'400'000},
        {"from the future", 5000, 5000, 5001, 5000},
        {"truncated clock", big, big, low - 40, big - 40},
        {"stamp from before the wrap", wrapped, wrapped, 0xFFFF'FFF0u, wrapped - 0x20},
        {"stamp after the wrap", wrapped, wrapped, 0x8, wrapped - 0x8},
        {"synthetic event without stamp", big, big, 0, big},
        {"stamp wider than 32 bits", 5000, 5000, 0x1'0000'0000u + 4990, 5000},
        {"after a suspend, now", 5000 + slept, 5000, 5000, 5000 + slept},
        {"after a suspend, 15 ms ago", 5000 + slept, 5000, 4985, 4985 + slept},
        {"stamped before a suspend, read after it", 5000 + slept, 5000, 3000, 3000 + slept},
        {"after a suspend, from the future", 5000 + slept, 5000, 5001, 5000 + slept},
        {"after a suspend, a boot-clock stamp", 5000 + slept, 5000, 4985 + slept, 5000 + slept},
        {"after a suspend, truncated and wrapped", wrapped + slept, wrapped, 0xFFFF'FFF0u, wrapped + slept - 0x20},
    };
    for (const ArrivalCase& c : cases)
        EXPECT_EQ(eventArrival(c.boot, c.mono, c.stamp), c.arrival) << c.what;
}

// An X server whose clock is not this computer's monotonic clock: its
// offset is learnt from round trips, the quickest of them counting, and each
// stamp is placed by it; until a round trip is read, input counts at arrival.
TEST(EventArrival, AServerClockBehindOrAheadIsLearntFromRoundTrips)
{
    struct Case {
        const char* what;
        int64_t offset; // how far the server's clock is behind
    };
    const Case cases[] = {
        {"two minutes behind", 120'000},
        {"the same clock", 0},
        {"an hour ahead", -3'600'000},
        {"behind across the 32-bit wrap", 0x1'0000'0000LL - 5000},
    };
    for (const Case& c : cases) {
        FakeTickClocks clocks(9'000'000, 8'000'000);
        ServerClock server;
        const auto serverStamp = [&](int64_t msAgo) {
            return static_cast<uint64_t>(static_cast<uint32_t>(clocks.mono - c.offset - msAgo));
        };
        // Before any round trip: at arrival, whatever the stamp says.
        EXPECT_EQ(arrivalTick(clocks, serverStamp(300), server), clocks.boot) << c.what;
        // Three round trips read 9, 2 and 5 ms after the server stamped them.
        for (int64_t delay : {9, 2, 5}) {
            clocks.run(250);
            server.learn(clocks.mono, serverStamp(delay));
        }
        ASSERT_TRUE(server.behind()) << c.what;
        clocks.run(1000);
        // A press stamped 300 ms ago counts 300 ms ago, less the 2 ms the
        // quickest round trip could not tell apart.
        EXPECT_EQ(arrivalTick(clocks, serverStamp(300), server), clocks.boot - 298) << c.what;
        // Held up for a minute: still in its place.
        EXPECT_EQ(arrivalTick(clocks, serverStamp(60'000), server), clocks.boot - 59'998) << c.what;
        // A stamp just taken reads as now, not from the future.
        EXPECT_EQ(arrivalTick(clocks, serverStamp(0), server), clocks.boot) << c.what;
    }
}

// A device whose host reads the clocks as the window does: the boot clock
// when it wakes the device, the server's stamps for input. The boot clock is
// already ahead of the monotonic one from earlier suspends.
class Suspend : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.load();
        r.at(0);
    }
    // Time passes with the device awake; it is woken at every deadline, as
    // the window's timer does.
    void run(int64_t ms)
    {
        while (ms > 0) {
            const auto due = r.device->nextDeadline();
            const int64_t step = due ? std::clamp<int64_t>(*due - tickNow(clocks), 1, ms) : ms;
            clocks.run(step);
            ms -= step;
            wake();
        }
    }
    // The lid is closed for `ms`; nothing runs. On opening it the window's
    // timer fires at once.
    void suspend(int64_t ms)
    {
        clocks.suspend(ms);
        wake();
    }
    void wake()
    {
        r.now = tickNow(clocks);
        r.device->advance(r.now);
        r.device->commit(r.now);
    }
    // A key the server saw `msAgo` before the program handled it.
    void key(int16_t code, int64_t msAgo = 0)
    {
        r.now = arrivalTick(clocks, clocks.serverStamp(msAgo));
        r.device->keyDown(code, r.now);
        r.device->keyUp(code, r.now);
        r.device->commit(r.now);
    }
    int64_t sinceStart() const { return clocks.boot - r.start; }

    FakeTickClocks clocks{7'200'000, 3'600'000};
    Rig r{clocks.boot};
};

TEST_F(Suspend, TheStopwatchShowsTheTimeSpentSuspended)
{
    key(Key::SELECT);
    key(Key::SELECT); // STOP
    key(Key::A);
    run(5000);
    EXPECT_EQ(r.lcd(), "00:05 00");
    suspend(10 * 60'000);
    EXPECT_EQ(r.lcd(), "10:05 00");
    run(1230);
    EXPECT_EQ(r.lcd(), "10:06 23");
    key(Key::A); // stop
    EXPECT_EQ(r.lcd(), "10:06 23");
}

TEST_F(Suspend, TheCountdownEndsAtTheWallTimeItWasSetFor)
{
    key(Key::SELECT);
    key(Key::SELECT);
    key(Key::START);
    key(Key::B);
    key(Key::B); // 5 minutes
    const int64_t started = clocks.boot;
    key(Key::A);
    run(60'001);
    EXPECT_EQ(r.lcd(), " 4:00  5");
    suspend(3 * 60'000);
    EXPECT_EQ(r.lcd(), " 1:00  5");
    EXPECT_EQ(r.device->nextDeadline(), started + 241'001);
    run(started + 300'000 - clocks.boot);
    EXPECT_EQ(r.lcd(), " 0:01  5");
    run(1);
    EXPECT_EQ(r.lcd(), " 0:00  5");
    EXPECT_EQ(r.device->nextDeadline(), started + 301'001); // still counting
    run(1000);
    EXPECT_FALSE(r.device->nextDeadline()); // finished
    EXPECT_EQ(clocks.boot - started, 301'001);
}

TEST_F(Suspend, TheShootingRunEndsTenSecondsAfterItsFirstHit)
{
    key(Key::START);
    key(Key::A); // the first hit starts the run
    run(1500);
    key(Key::B);
    suspend(5000);
    EXPECT_EQ(r.lcd(), "   2  4"); // 6.5 s gone
    // The program was busy for 3.8 s after waking; a hit the server stamped
    // 300 ms ago came before the end of the run and counts.
    clocks.run(3800);
    key(Key::A, 300);
    EXPECT_EQ(r.lcd(), "   3  1");
    key(Key::B); // now, 10.3 s after the first hit: too late
    EXPECT_EQ(r.lcd(), "   3  0");
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "03");
}

TEST_F(Suspend, AKeyHandledAfterWakingIsPlacedAfterTheSuspend)
{
    key(Key::SELECT);
    key(Key::SELECT);
    key(Key::A);
    suspend(60'000);
    // The server's stamp is minutes behind the boot clock; the press is 20 ms
    // old, not a minute.
    clocks.run(20);
    key(Key::A, 20);
    EXPECT_EQ(r.lcd(), "01:00 00");
}

} // namespace
} // namespace tw::test
