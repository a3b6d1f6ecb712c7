// Long random mixes of every input and of time steps from random stored
// settings, checking after every event that the device's state keeps its
// meaning. TAPWICK_FUZZ_SEED and TAPWICK_FUZZ_ROUNDS run it longer or with
// another seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "support/fakes.h"
#include "text/conversions.h"

namespace tw::test {
namespace {

// An unset or empty variable gives the fallback; other text goes through strtoull in base 10, so
// text it cannot parse gives 0.
uint64_t envOr(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Draws from the caller's generator, so a seed replays the same picks; v must not be empty.
template <class T> const T& pick(std::mt19937_64& rng, const std::vector<T>& v)
{
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
}

void storeRandomSettings(std::mt19937_64& rng, FakeStore& store)
{
    // The lists mix accepted values with out-of-range, padded, fractional, non-numeric and empty
    // text, and each key is written only with probability 0.7, so absent settings are drawn too.
    const std::vector<std::string> small{"0", "1", "2", "3", "4", "5", "-1", "7", " 2 ", "2.5", "abc", ""};
    const std::vector<std::string> pos{"0", "294", "-500", "5000", "100.5", "x"};
    const std::vector<std::string> truth{"True", "False", "0", "1", "maybe"};
    const std::vector<std::string> best{"00", "81", "82", "A0", "FF", "100", "FFFF", "zz"};
    std::bernoulli_distribution present(0.7);
    for (const char* key : {"MODE", "COMPACT", "TIME", "SKIN"})
        if (present(rng))
            store.set("SETUP", key, pick(rng, small));
    for (const char* key : {"POSI_X", "POSI_Y"})
        if (present(rng))
            store.set("SETUP", key, pick(rng, pos));
    if (present(rng))
        store.set("SETUP", "BEHIND", pick(rng, truth));
    if (present(rng))
        store.set("MAX", "SEC010", pick(rng, best));
}

// Keeps run state between calls, so one Checker must see every event of a round in order.
class Checker {
public:
    explicit Checker(Rig& r) : m_r(r) {}

    void check(const std::string& what)
    {
        const Form& f = m_r.form();
        SCOPED_TRACE(what);
        // Besides the range checks, the mode's LCD slot moves 19 per mode: mode 2 puts it at 238 +
        // 38 = 276.
        const int mode = static_cast<int>(f.ModeNo);
        ASSERT_GE(mode, static_cast<int>(Mode::STNG));
        ASSERT_LE(mode, static_cast<int>(Mode::TYPE));
        ASSERT_LE(mode, f.ModeLimit + 1);
        ASSERT_EQ(f.lcd[Slot::mode].left, 238 + 19 * mode);
        ASSERT_GE(static_cast<int>(f.ClockType), 0);
        ASSERT_LE(static_cast<int>(f.ClockType), 3);
        ASSERT_GE(f.SkinNo, 0);
        ASSERT_LE(f.SkinNo, 4);
        // Each slot's picture index lies in [0, setCount) of the set it shows.
        for (int i = 0; i < kSlotCount; ++i) {
            const Picture p = f.lcd[static_cast<Slot>(i)].picture;
            ASSERT_GE(p.index, 0) << "slot " << i;
            ASSERT_LT(p.index, setCount(p.set)) << "slot " << i;
        }
        // The four score slots are empty or show set a, and the two below show set b, never index
        // 10.
        for (Slot s : {Slot::s1000, Slot::s0100, Slot::s0010, Slot::s0001}) {
            const Picture p = f.lcd[s].picture;
            if (p.set != GlyphSet::None) {
                ASSERT_TRUE(p.set == GlyphSet::a && p.index != 10) << "slot " << static_cast<int>(s);
            }
        }
        for (Slot s : {Slot::t10, Slot::t01}) {
            const Picture p = f.lcd[s].picture;
            if (p.set != GlyphSet::None) {
                ASSERT_TRUE(p.set == GlyphSet::b && p.index != 10) << "slot " << static_cast<int>(s);
            }
        }
        // The shooting window is exactly 10 000 ms after the first hit. In
        // STNG nothing but a run or the score's blink wakes the device.
        const bool running = f.ModeNo == Mode::STNG && m_r.device->nextDeadline() && !f.ScoreBlink.running();
        // The start is the first check that sees running: a run seen 10 000 ms after it is still
        // in its window, and its end must not be seen before 10 001.
        if (!m_wasRunning && running)
            m_runStart = m_r.now;
        if (running) {
            ASSERT_LE(m_r.now - m_runStart, 10000);
        }
        if (m_wasRunning && !running) {
            ASSERT_GE(m_r.now - m_runStart, 10001);
        }
        m_wasRunning = running;
    }

    // With nothing due, time passing must not touch the LCD: an ended
    // activity never draws again.
    void checkSilentWhenIdle(int64_t step)
    {
        // With a deadline pending the LCD may change, so only a fully idle device is checked.
        if (m_r.device->nextDeadline())
            return;
        const uint64_t rev = m_r.device->revision();
        m_r.wait(step);
        ASSERT_EQ(m_r.device->revision(), rev) << "idle device drew";
    }

private:
    Rig& m_r;
    bool m_wasRunning = false;
    int64_t m_runStart = 0;
};

void runRound(std::mt19937_64& rng, int events)
{
    // Start ticks reach 2^40 and window positions reach 3000 either way, so large and negative
    // bases are exercised.
    std::uniform_int_distribution<int64_t> startTick(0, int64_t{1} << 40);
    Rig r(startTick(rng));
    storeRandomSettings(rng, r.store);
    r.window.pos = {std::uniform_int_distribution<int>(-3000, 3000)(rng),
                    std::uniform_int_distribution<int>(-3000, 3000)(rng)};
    r.clock.setTime(std::uniform_int_distribution<int>(0, 23)(rng), std::uniform_int_distribution<int>(0, 59)(rng),
                    std::uniform_int_distribution<int>(0, 59)(rng));
    r.random.sequence.clear();
    // 257 values in [0, 0.999999] keep each fake draw below 1.
    std::uniform_real_distribution<double> unit(0.0, 0.999999);
    for (int i = 0; i < 257; ++i)
        r.random.sequence.push_back(unit(rng));
    // Read before loading, since the startup-error path compares the store with it afterwards.
    const std::optional<std::string> best = r.store.value("MAX", "SEC010");
    Device& d = r.load();
    // Acknowledging the error must end the device and the round; an absent best counts as one that
    // does not read, so "00" is expected.
    if (d.startupError()) {
        d.acknowledgeStartupError();
        ASSERT_TRUE(d.ended());
        // A best that reads stays as it was; any other is reset.
        bool reads = best.has_value();
        try {
            if (best)
                bestScoreFromText(*best);
        } catch (const SettingsError&) {
            reads = false;
        }
        ASSERT_EQ(r.store.value("MAX", "SEC010"), reads ? *best : std::string("00"));
        return;
    }
    Checker checker(r);
    checker.check("startup");
    const std::vector<int16_t> codes{
        Key::SELECT,    Key::START,     Key::A,         Key::B,      Key::digit(0), Key::digit(3), Key::digit(9),
        Key::keypad(0), Key::keypad(5), Key::keypad(9), Key::Centre, 'C',           '\r',          0};
    // Steps come in pairs around thresholds, such as 9999 and 10001 around the shooting window.
    const std::vector<int64_t> steps{0, 1, 9, 10, 25, 26, 449, 450, 1000, 1001, 9999, 10001, 65000, 600000};
    // 0–29 press, 30–44 release, 45–54 click, 55–59 menu, 60–99 wait; 98 and 99 wait any span up
    // to 300 000 instead of a listed step.
    std::uniform_int_distribution<int> kind(0, 99);
    for (int e = 0; e < events && !d.ended(); ++e) {
        const int k = kind(rng);
        std::string what;
        if (k < 30) {
            const int16_t c = pick(rng, codes);
            r.press(c);
            what = "press " + std::to_string(c);
        } else if (k < 45) {
            const int16_t c = pick(rng, codes);
            r.release(c);
            what = "release " + std::to_string(c);
        } else if (k < 55) {
            const auto a = static_cast<HotArea>(std::uniform_int_distribution<int>(0, kHotAreaCount - 1)(rng));
            r.click(a);
            what = std::string("click ") + hotAreaInfo(a).name;
        } else if (k < 60) {
            auto item = static_cast<MenuItem>(std::uniform_int_distribution<int>(0, kMenuItemCount - 1)(rng));
            // Quit stays only when a second draw is 90 or more, one menu event in ten.
            if (item == MenuItem::Quit && kind(rng) < 90)
                item = MenuItem::TOP_VIEW; // exit rarely, so rounds stay long
            r.choose(item);
            what = std::string("menu ") + entryOf(item).name;
        } else {
            int64_t step = pick(rng, steps);
            if (k > 97)
                step = std::uniform_int_distribution<int64_t>(0, 300000)(rng);
            r.wait(step);
            what = "wait " + std::to_string(step);
        }
        if (d.ended())
            break;
        checker.check(what);
        // A failed ASSERT in a helper returns only from that helper, so the round stops itself
        // here.
        if (::testing::Test::HasFatalFailure())
            return;
        // k is a multiple of 7 for 15 of its 100 values.
        if (k % 7 == 0)
            checker.checkSilentWhenIdle(pick(rng, steps));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(RandomSequences, StateKeepsItsMeaning)
{
    // One generator feeds every round, so a failing round replays only with the same seed from
    // round 0; each round plays up to 400 events.
    const uint64_t seed = envOr("TAPWICK_FUZZ_SEED", 20261212);
    const int rounds = static_cast<int>(envOr("TAPWICK_FUZZ_ROUNDS", 300));
    std::mt19937_64 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        runRound(rng, 400);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace tw::test
