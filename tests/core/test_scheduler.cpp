// The one list of timed things: what fires when, in which order.
#include <gtest/gtest.h>

#include <string>

#include "device/scheduler.h"

namespace tw::test {
namespace {

// A periodic thing that logs its name each time it fires.
struct Periodic {
    std::string name;
    int64_t next;
    int64_t period;
    bool on = true;
};

// What the scheduler's entries act on, as the device is for the real list.
struct Owner {
    Periodic step{"step", 26, 25};
    Periodic blink{"blink", 51, 450};
    Periodic idle{"idle", 0, 1, false};
    std::string log;
    int64_t now = 0;

    void fire(Periodic& p)
    {
        log += p.name + "@" + std::to_string(now) + " ";
        p.next += p.period;
    }
};

std::optional<int64_t> dueOf(const Periodic& p)
{
    return p.on ? std::optional<int64_t>(p.next) : std::nullopt;
}

std::optional<int64_t> stepDue(const Owner& o)
{
    return dueOf(o.step);
}
void step(Owner& o)
{
    o.fire(o.step);
}
std::optional<int64_t> blinkDue(const Owner& o)
{
    return dueOf(o.blink);
}
void blink(Owner& o)
{
    o.fire(o.blink);
}
std::optional<int64_t> idleDue(const Owner& o)
{
    return dueOf(o.idle);
}
void idle(Owner& o)
{
    o.fire(o.idle);
}
// Stops the blink when it fires.
void stepStoppingBlink(Owner& o)
{
    o.log += "first ";
    o.step.next += 100;
    o.blink.on = false;
}

TEST(Scheduler, FiresEverythingDueInTimeOrderAndTiesInListOrder)
{
    using S = Scheduler<Owner, TimedEntry<stepDue, step>, TimedEntry<blinkDue, blink>, TimedEntry<idleDue, idle>>;
    Owner o;
    EXPECT_EQ(S::next(o), 26);
    S::runUntil(o, 25, o.now);
    EXPECT_EQ(o.log, "");
    S::runUntil(o, 101, o.now); // one late wake-up catches up every step
    EXPECT_EQ(o.log, "step@26 step@51 blink@51 step@76 step@101 ");
    EXPECT_EQ(o.now, 101);
    EXPECT_EQ(S::next(o), 126);
}

TEST(Scheduler, AnEntryStoppedByAnotherDoesNotFire)
{
    using S = Scheduler<Owner, TimedEntry<stepDue, stepStoppingBlink>, TimedEntry<blinkDue, blink>>;
    Owner o;
    o.step.next = o.blink.next = 10;
    S::runUntil(o, 50, o.now);
    EXPECT_EQ(o.log, "first ");
    EXPECT_EQ(S::next(o), 110);
}

TEST(Scheduler, NothingDueIsNoDeadline)
{
    using S = Scheduler<Owner, TimedEntry<idleDue, idle>>;
    Owner o;
    EXPECT_EQ(S::next(o), std::nullopt);
    S::runUntil(o, 1000, o.now);
    EXPECT_EQ(o.log, "");
}

} // namespace
} // namespace tw::test
