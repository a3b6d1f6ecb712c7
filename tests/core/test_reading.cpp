// The LCD's reading as facts: what each mode shows in each phase, and which
// changes are worth telling a screen reader at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "support/fakes.h"

namespace tw::test {
namespace {

// Names each Phase for brief; a value outside the enumerators prints "?".
const char* phaseName(Phase p)
{
    switch (p) {
    case Phase::Best: return "Best";
    case Phase::Ready: return "Ready";
    case Phase::Counting: return "Counting";
    case Phase::Score: return "Score";
    case Phase::Clock: return "Clock";
    case Phase::Reset: return "Reset";
    case Phase::Running: return "Running";
    case Phase::Stopped: return "Stopped";
    case Phase::Split: return "Split";
    case Phase::Preset: return "Preset";
    case Phase::Down: return "Down";
    case Phase::Up: return "Up";
    case Phase::Reels: return "Reels";
    case Phase::Spinning: return "Spinning";
    case Phase::Waiting: return "Waiting";
    case Phase::Typing: return "Typing";
    case Phase::Finished: return "Finished";
    }
    return "?";
}

// Blank falls through to "?" like an unknown label.
const char* modeName(Label l)
{
    switch (l) {
    case Label::STNG: return "STNG";
    case Label::TIME: return "TIME";
    case Label::STOP: return "STOP";
    case Label::CNTD: return "CNTD";
    case Label::SLOT: return "SLOT";
    case Label::TYPE: return "TYPE";
    case Label::Blank: break;
    }
    return "?";
}

// A reading in one line, with only the fields its phase uses.
std::string brief(const Reading& r)
{
    // The line starts with mode and phase, such as "STOP Running", then adds the fields of that
    // mode only.
    std::string out = std::string(modeName(r.mode)) + " " + phaseName(r.phase);
    // snprintf truncates anything past the 64 bytes of buf.
    char buf[64];
    // digits joins the first digitCount digits with spaces inside brackets: 2, 6, 1 give " [2 6
    // 1]".
    auto digits = [&r] {
        std::string d = " [";
        for (int i = 0; i < r.digitCount; ++i)
            d += (i ? " " : "") + std::to_string(r.digits[i]);
        return d + "]";
    };
    switch (r.mode) {
    case Label::STNG:
        // STNG shows the count, then the seconds, and marks a new best, as in "STNG Score 15 0s
        // new".
        std::snprintf(buf, sizeof buf, " %d %ds%s", r.count, r.seconds, r.newBest ? " new" : "");
        out += buf;
        break;
    case Label::TIME:
        // An about time keeps hours and minutes only; the exact clock prints h:mm:ss with hours
        // unpadded, as in 9:05:07.
        if (r.about)
            std::snprintf(buf, sizeof buf, " about %d:%02d", r.time.hours, r.time.minutes);
        else
            std::snprintf(buf, sizeof buf, " %d:%02d:%02d", r.time.hours, r.time.minutes, r.time.seconds);
        out += buf;
        break;
    case Label::STOP:
        std::snprintf(buf, sizeof buf, " %d:%02d.%02d", r.time.minutes, r.time.seconds, r.time.hundredths);
        out += buf;
        break;
    case Label::CNTD:
        // CNTD shows whole minutes and seconds only, with no hundredths.
        std::snprintf(buf, sizeof buf, " %d:%02d", r.time.minutes, r.time.seconds);
        out += buf;
        break;
    case Label::SLOT:
        out += digits();
        if (r.phase == Phase::Spinning)
            out += " stopped " + std::to_string(r.stopped);
        break;
    case Label::TYPE:
        out += " " + std::to_string(r.count);
        // A finished race shows its time; until then the next digits to type follow the count.
        if (r.phase == Phase::Finished) {
            std::snprintf(buf, sizeof buf, " %d:%02d.%02d", r.time.minutes, r.time.seconds, r.time.hundredths);
            out += buf;
        } else {
            out += digits();
        }
        break;
    case Label::Blank: break;
    }
    return out;
}

// 3 1 4 1 5 9 ...: the digits a TYPE race draws from this sequence.
const char* const kPi =
    "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679";

// Types the race's digits from the `from`th up to, not including, the `to`th.
void typeDigits(Rig& r, int from, int to)
{
    // Each character minus '0' gives the digit to tap; to must stay within kPi's 101 digits.
    for (int i = from; i < to; ++i)
        r.tap(Key::digit(kPi[i] - '0'));
}

// Cases reach STOP with two taps, and with the best of 160, SLOT with three and TYPE with four.
void selectTimes(Rig& r, int n)
{
    for (int i = 0; i < n; ++i)
        r.tap(Key::SELECT);
}

// A scenario: play runs on a freshly loaded Rig, and expected is the brief of the reading it
// leaves.
struct Case {
    const char* what;
    const char* best; // the stored best: 14, or 160 to reach SLOT and TYPE
    std::function<void(Rig&)> play;
    const char* expected;
};

TEST(Reading, SaysWhatEachModeShows)
{
    const Case cases[] = {
        {"start in STNG with a best of 14", "0E", [](Rig&) {}, "STNG Best 14 0s"},
        {"armed", "0E", [](Rig& r) { r.tap(Key::START); }, "STNG Ready 14 10s"},
        {"a run 2.5 s in", "0E",
         [](Rig& r) {
             // Four hits from time 0 and 2.5 s passing leave 7.5 s of the window, shown as 8s.
             r.tap(Key::START);
             for (int i = 0; i < 4; ++i)
                 r.tap(i % 2 ? Key::A : Key::B);
             r.at(2500);
         },
         "STNG Counting 4 8s"},
        {"a run's score", "0E",
         [](Rig& r) {
             r.tap(Key::START);
             r.tap(Key::A);
             r.at(10001);
         },
         "STNG Score 1 0s"},
        {"a new best, in the blink's dark phase too", "0E",
         [](Rig& r) {
             r.tap(Key::START);
             for (int i = 0; i < 15; ++i)
                 r.tap(Key::A);
             r.at(10001 + 450);
         },
         "STNG Score 15 0s new"},
        {"back in STNG after a run", "0E",
         [](Rig& r) {
             r.tap(Key::START);
             r.tap(Key::A);
             r.at(10001);
             selectTimes(r, 3);
         },
         "STNG Best 14 0s"},
        {"the clock", "0E", [](Rig& r) { r.tap(Key::SELECT); }, "TIME Clock 9:05:07"},
        {"the 12-hour about clock in the afternoon", "0E",
         [](Rig& r) {
             r.clock.setTime(21, 47, 3);
             r.choose(MenuItem::CLOCK_12_ABOUT);
             r.tap(Key::SELECT);
         },
         "TIME Clock about 9:30"},
        {"the stopwatch at zero", "0E", [](Rig& r) { selectTimes(r, 2); }, "STOP Reset 0:00.00"},
        {"the stopwatch running", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::A);
             r.at(61234);
         },
         "STOP Running 1:01.23"},
        {"the stopwatch stopped", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::A);
             // Stopped at 5004 ms, the display keeps 0:05.00 while time runs on to 9000.
             r.at(5004);
             r.tap(Key::A);
             r.at(9000);
         },
         "STOP Stopped 0:05.00"},
        {"a split held while the time runs on", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::A);
             r.at(3210);
             r.tap(Key::B);
             r.at(8000);
         },
         "STOP Split 0:03.21"},
        {"the countdown's preset", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::START);
             // B on the preset turns it from the 2:00 the countdown timeline below starts at to
             // 3:00.
             r.tap(Key::B);
         },
         "CNTD Preset 3:00"},
        {"counting down", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::START);
             r.tap(Key::A);
             // With two minutes preset, 61 001 ms leaves 58.999 s, which shows as 0:59.
             r.at(61001);
         },
         "CNTD Down 0:59"},
        {"0:00 shows a second before the count ends", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::START);
             r.tap(Key::A);
             r.at(120120);
         },
         "CNTD Up 0:00"},
        {"the count ended", "0E",
         [](Rig& r) {
             selectTimes(r, 2);
             r.tap(Key::START);
             r.tap(Key::A);
             r.at(125000);
         },
         "CNTD Up 0:00"},
        {"three reels standing", "A0", [](Rig& r) { selectTimes(r, 3); }, "SLOT Reels [0 0 0]"},
        {"four reels", "A0",
         [](Rig& r) {
             selectTimes(r, 3);
             r.tap(Key::B);
         },
         "SLOT Reels [0 0 0 0]"},
        {"a spin with one reel stopped", "A0",
         [](Rig& r) {
             selectTimes(r, 3);
             // These four values replace the pi sequence, so the spin draws from them alone.
             r.random.sequence = {0.5, 0.2, 0.9, 0.0};
             r.tap(Key::START);
             r.tap(Key::A);
         },
         "SLOT Spinning [2 6 1] stopped 1"},
        {"the spin's result", "A0",
         [](Rig& r) {
             selectTimes(r, 3);
             r.random.sequence = {0.5, 0.2, 0.9, 0.0};
             r.tap(Key::START);
             r.at(26);
             r.tap(Key::A);
             r.tap(Key::A);
             r.tap(Key::A);
             r.at(51);
         },
         "SLOT Reels [3 1 2]"},
        {"TYPE before the first digit", "A0", [](Rig& r) { selectTimes(r, 4); }, "TYPE Waiting 0 [3 1 4 1]"},
        {"TYPE one digit in", "A0",
         [](Rig& r) {
             selectTimes(r, 4);
             typeDigits(r, 0, 1);
         },
         "TYPE Typing 1 [1 4 1 5]"},
        {"TYPE with two digits left", "A0",
         [](Rig& r) {
             selectTimes(r, 4);
             // 97 of the race's 99 digits leave kPi[97] and kPi[98], 0 and 6, on show.
             typeDigits(r, 0, 97);
         },
         "TYPE Typing 97 [0 6]"},
        {"TYPE's result", "A0",
         [](Rig& r) {
             selectTimes(r, 4);
             typeDigits(r, 0, 1);
             // The first digit starts the race at 0, so finishing at 82 957 ms reads 1:22.95, the
             // last millisecond dropped.
             r.at(82957);
             typeDigits(r, 1, 99);
         },
         "TYPE Finished 99 1:22.95"},
    };
    for (const Case& c : cases) {
        Rig r;
        // Each case gets its own Rig, with the best set before loading, a clock of 9:05:07 and one
        // random value per kPi digit.
        r.store.set("MAX", "SEC010", c.best);
        r.clock.setTime(9, 5, 7);
        std::vector<double> pi;
        for (int i = 0; i < 100; ++i)
            pi.push_back((kPi[i] - '0') / 10.0 + 0.05);
        r.random.sequence = pi;
        r.load();
        // Time is set to 0 after loading, so the times each case waits for count from this point.
        r.at(0);
        c.play(r);
        // A failure also prints the raw LCD text.
        EXPECT_EQ(brief(r.device->reading()), c.expected) << c.what << " (LCD \"" << r.lcd() << "\")";
    }
}

// Every moment a timeline passes through, in order, without repeats.
std::vector<std::string> momentsOf(Rig& r, const std::function<void()>& step, int steps)
{
    std::vector<std::string> seen;
    // last starts default, but the first reading is recorded anyway because seen is empty.
    Reading::Moment last{};
    auto note = [&] {
        const Reading now = r.device->reading();
        // Readings are compared by moment(), not by brief text, so changes that leave the moment
        // equal, like hits or seconds in a run, add no line; the line kept is the first reading of
        // each moment.
        if (seen.empty() || !(now.moment() == last))
            seen.push_back(brief(now));
        last = now.moment();
    };
    note();
    // The result holds the starting reading and at most steps more.
    for (int i = 0; i < steps; ++i) {
        step();
        note();
    }
    return seen;
}

TEST(Reading, OnlyChangesThatMatterAreMoments)
{
    // A stopwatch sampled every hundredth for ten seconds: one moment while
    // it runs, then one for each stop, resume, split and new split.
    {
        Rig r;
        r.load();
        selectTimes(r, 2);
        r.at(0);
        int phase = 0;
        const auto seen = momentsOf(
            r,
            [&] {
                // Each step waits 10 ms before tapping, so the stop at phase 300 comes at 3000 ms,
                // 2990 ms after the start at phase 1.
                r.wait(10);
                ++phase;
                if (phase == 1)
                    r.tap(Key::A); // start
                if (phase == 300)
                    r.tap(Key::A); // stop at 2.99 s
                if (phase == 400)
                    r.tap(Key::A); // resume
                if (phase == 600)
                    r.tap(Key::B); // split at 4.99 s
                if (phase == 700)
                    r.tap(Key::B); // new split at 5.99 s
                if (phase == 800)
                    r.tap(Key::A); // back to the running time
            },
            1000);
        // Each line is the first reading of its moment, so Running after the resume shows 0:02.99,
        // the time at resume.
        const std::vector<std::string> want = {"STOP Reset 0:00.00",   "STOP Running 0:00.00", "STOP Stopped 0:02.99",
                                               "STOP Running 0:02.99", "STOP Split 0:04.99",   "STOP Split 0:05.99",
                                               "STOP Running 0:06.99"};
        EXPECT_EQ(seen, want);
    }
    // A two-minute countdown sampled every second: its start, each whole
    // minute left, and 0:00.
    {
        Rig r;
        r.load();
        selectTimes(r, 2);
        r.tap(Key::START);
        r.at(0);
        bool started = false;
        const auto seen = momentsOf(
            r,
            [&] {
                // The first step taps A before waiting, starting the count at time 0; 125
                // one-second steps run past the two minutes.
                if (!started)
                    r.tap(Key::A);
                started = true;
                r.wait(1000);
            },
            125);
        // Down 1:59 and the other seconds never appear: only whole minutes left are moments.
        const std::vector<std::string> want = {"CNTD Preset 2:00", "CNTD Down 2:00", "CNTD Down 1:00", "CNTD Up 0:00"};
        EXPECT_EQ(seen, want);
    }
    // A run of 30 hits: ready, started, ended; the hits and seconds are not
    // moments.
    {
        Rig r;
        r.load();
        r.tap(Key::START);
        r.at(0);
        int i = 0;
        const auto seen = momentsOf(
            r,
            [&] {
                // Thirty taps 330 ms apart end at 9570 ms, and 32 steps reach 10 560 ms, past the
                // run's end, so the score moment is reached.
                if (i < 30)
                    r.tap(i++ % 2 ? Key::A : Key::B);
                r.wait(330);
            },
            32);
        const std::vector<std::string> want = {"STNG Ready 0 10s", "STNG Counting 1 10s", "STNG Score 30 0s new"};
        EXPECT_EQ(seen, want);
    }
}

} // namespace
} // namespace tw::test
