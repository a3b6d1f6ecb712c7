// The one list of timed things: what fires when, in which order.
#include <gtest/gtest.h>

#include <string>

#include "app/scheduler.h"

namespace tw::test {
namespace {

// A periodic entry that logs its name each time it fires.
struct Periodic {
    std::string name;
    int64_t next;
    int64_t period;
    bool on = true;
};

Scheduler::Entry entryOf(Periodic& p, std::string& log, int64_t& now)
{
    return {[&p]() -> std::optional<int64_t> {
                if (!p.on)
                    return std::nullopt;
                return p.next;
            },
            [&p, &log, &now] {
                log += p.name + "@" + std::to_string(now) + " ";
                p.next += p.period;
            }};
}

TEST(Scheduler, FiresEverythingDueInTimeOrderAndTiesInListOrder)
{
    std::string log;
    int64_t now = 0;
    Periodic step{"step", 26, 25};
    Periodic blink{"blink", 51, 450};
    Periodic idle{"idle", 0, 1, false};
    Scheduler s({entryOf(step, log, now), entryOf(blink, log, now), entryOf(idle, log, now)});
    EXPECT_EQ(s.next(), 26);
    s.runUntil(25, now);
    EXPECT_EQ(log, "");
    s.runUntil(101, now); // one late wake-up catches up every step
    EXPECT_EQ(log, "step@26 step@51 blink@51 step@76 step@101 ");
    EXPECT_EQ(now, 101);
    EXPECT_EQ(s.next(), 126);
}

TEST(Scheduler, AnEntryStoppedByAnotherDoesNotFire)
{
    std::string log;
    int64_t now = 0;
    Periodic first{"first", 10, 10};
    Periodic second{"second", 10, 10};
    Scheduler s({{[&]() -> std::optional<int64_t> { return first.next; },
                  [&] {
                      log += "first ";
                      first.next += 100;
                      second.on = false;
                  }},
                 entryOf(second, log, now)});
    s.runUntil(50, now);
    EXPECT_EQ(log, "first ");
    EXPECT_EQ(s.next(), 110);
}

} // namespace
} // namespace tw::test
