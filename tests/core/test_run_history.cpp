// What a finished run or race hands the host.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw {
// Readable failures: "A key @30".
void PrintTo(const Hit& h, std::ostream* os)
{
    static constexpr const char* kSources[] = {" key @", " click @", " pad @"};
    *os << (h.button == HitButton::A ? "A" : "B") << kSources[static_cast<int>(h.source)] << h.ms;
}
} // namespace tw

namespace tw::test {
namespace {

class Record : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.store.set("MAX", "SEC010", "03");
        r.load();
        r.at(0);
    }
    Rig r;
};

TEST_F(Record, AFinishedRunIsHandedOverOnceWithEveryHit)
{
    r.tap(Key::START);
    r.at(100);
    r.history.wallClock = 1'700'000'000'123;
    r.tap(Key::A); // the first hit, at 0
    r.at(130);
    r.tap(Key::B);
    r.at(131);
    r.tap(Key::B); // the held flag is cleared by the tap's release
    r.at(2100);
    r.click(HotArea::A_button);
    r.at(10100); // the last moment that still counts
    r.press(Key::A);
    r.press(Key::A); // held: the key's repeat is no hit
    EXPECT_TRUE(r.history.runs.empty()) << "nothing is handed over before the end";
    r.at(10101);
    ASSERT_EQ(r.history.runs.size(), 1u);
    const ShotRun& run = r.history.runs[0];
    EXPECT_EQ(run.startedAt, 1'700'000'000'123);
    EXPECT_EQ(run.score, 5);
    EXPECT_EQ(run.aCount, 3);
    EXPECT_EQ(run.bCount, 2);
    EXPECT_TRUE(run.newBest);
    const std::vector<Hit> hits = {
        {0, HitButton::A, HitSource::Key},     {30, HitButton::B, HitSource::Key},
        {31, HitButton::B, HitSource::Key},    {2000, HitButton::A, HitSource::Click},
        {10000, HitButton::A, HitSource::Key},
    };
    EXPECT_EQ(run.hits, hits);
    EXPECT_EQ(run.source, "keyboard, mouse");
    r.at(30000);
    EXPECT_EQ(r.history.runs.size(), 1u);
}

// What played each run, as the run records it: every source once, in the
// order first used, and each run afresh.
TEST_F(Record, ARunNamesWhatPlayedItInTheOrderFirstUsed)
{
    const std::string pad = "Generic USB Joystick";
    struct Row {
        std::vector<std::string> players; // "" a key, "click" a click, else a pad's name
        std::string source;
    };
    const Row rows[] = {
        {{pad, pad, pad}, pad},
        {{"click", pad, "", pad, "click"}, "mouse, " + pad + ", keyboard"},
        {{"", "Pad, two", pad, "Pad, two"}, "keyboard, Pad, two, " + pad},
        {{""}, "keyboard"},
    };
    int64_t t = 0;
    for (const Row& row : rows) {
        r.at(t);
        r.tap(Key::START);
        for (const std::string& p : row.players) {
            r.wait(50);
            if (p.empty())
                r.tap(Key::A);
            else if (p == "click")
                r.click(HotArea::A_button);
            else {
                r.device->padDown(Key::A, p, r.now);
                r.release(Key::A);
            }
        }
        t += 20'000;
        r.at(t);
    }
    ASSERT_EQ(r.history.runs.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(r.history.runs[i].source, rows[i].source) << "run " << i;
        EXPECT_EQ(r.history.runs[i].score, static_cast<int>(rows[i].players.size())) << "run " << i;
    }
    const std::vector<Hit>& mixed = r.history.runs[1].hits;
    ASSERT_EQ(mixed.size(), 5u);
    EXPECT_EQ(mixed[1].source, HitSource::Pad);
    EXPECT_EQ(mixed[2].source, HitSource::Key);
}

// A pad press read after a hold-up is played again in its place with the
// presses after it: each keeps its own controller.
TEST_F(Record, ALatePadPressKeepsItsNameWhenPlayedAgain)
{
    r.commitLag.reset();
    r.tap(Key::START);
    r.at(100);
    r.device->padDown(Key::A, "Left pad", r.now);
    r.release(Key::A);
    r.at(3000);
    r.device->padDown(Key::B, "Right pad", r.now);
    r.release(Key::B);
    // Stamped before the right pad's press, handed in after it.
    r.device->padDown(Key::A, "Middle pad", r.start + 2000);
    r.device->keyUp(Key::A, r.start + 2000);
    r.at(20'000);
    r.device->commit(r.now);
    ASSERT_EQ(r.history.runs.size(), 1u);
    EXPECT_EQ(r.history.runs[0].source, "Left pad, Middle pad, Right pad");
    EXPECT_EQ(r.history.runs[0].hits, (std::vector<Hit>{{0, HitButton::A, HitSource::Pad},
                                                        {1900, HitButton::A, HitSource::Pad},
                                                        {2900, HitButton::B, HitSource::Pad}}));
}

TEST_F(Record, EachRunStartsAfreshAndANewBestIsMarkedOnlyWhenBeaten)
{
    // (hits in the run, new best?) against a stored best of 3, then of the
    // best so far.
    struct Row {
        int hits;
        bool newBest;
    };
    const Row rows[] = {{3, false}, {4, true}, {2, false}, {4, false}, {6, true}};
    int64_t t = 0;
    for (const Row& row : rows) {
        r.at(t);
        r.tap(Key::START);
        for (int i = 0; i < row.hits; ++i)
            r.tap(i % 2 ? Key::B : Key::A);
        t += 20'000;
        r.at(t);
    }
    ASSERT_EQ(r.history.runs.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(r.history.runs[i].score, rows[i].hits) << "run " << i;
        EXPECT_EQ(static_cast<int>(r.history.runs[i].hits.size()), rows[i].hits) << "run " << i;
        EXPECT_EQ(r.history.runs[i].newBest, rows[i].newBest) << "run " << i;
    }
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "06");
}

// Notes how many runs the history held when the best was stored.
class OrderingStore : public FakeStore {
public:
    explicit OrderingStore(const FakeHistory& history) : m_history(history) {}
    std::optional<std::string> update(const std::string& section, const std::string& key, const Decide& decide) override
    {
        runsAtUpdate.push_back(m_history.runs.size());
        return FakeStore::update(section, key, decide);
    }
    std::vector<size_t> runsAtUpdate;

private:
    const FakeHistory& m_history;
};

TEST(RecordOrder, ARunIsHandedOverBeforeItsBestIsStored)
{
    Rig r;
    OrderingStore store(r.history);
    store.set("MAX", "SEC010", "03");
    r.load(store);
    r.at(0);
    r.tap(Key::START);
    for (int i = 0; i < 5; ++i)
        r.tap(Key::A);
    r.at(20'000);
    // A kill right after the best was stored finds its run recorded.
    EXPECT_EQ(store.runsAtUpdate, std::vector<size_t>{1});
    EXPECT_EQ(store.value("MAX", "SEC010"), "05");
    ASSERT_EQ(r.history.runs.size(), 1u);
    EXPECT_TRUE(r.history.runs[0].newBest);
}

TEST_F(Record, ANewBestIsWhatTheStoreKept)
{
    // Another instance stores a best while this run goes on: (its best, the
    // run's hits, marked as a new best?, best stored after).
    struct Row {
        const char* other;
        int hits;
        bool newBest;
        const char* stored;
    };
    const Row rows[] = {
        {"28", 20, false, "28"}, // 40 was stored: 20 is no best
        {"08", 20, true, "14"},  // 8 was stored: 20 beats it
        {"14", 20, true, "14"},  // 20 was stored: the same score stands
    };
    int64_t t = 0;
    for (const Row& row : rows) {
        r.store.set("MAX", "SEC010", "03");
        r.at(t);
        r.tap(Key::START);
        r.store.set("MAX", "SEC010", row.other);
        for (int i = 0; i < row.hits; ++i)
            r.tap(i % 2 ? Key::B : Key::A);
        t += 20'000;
        r.at(t);
        ASSERT_FALSE(r.history.runs.empty());
        EXPECT_EQ(r.history.runs.back().newBest, row.newBest) << row.other;
        EXPECT_EQ(r.store.value("MAX", "SEC010"), row.stored) << row.other;
    }
}

TEST_F(Record, ARunThatNeverEndsIsNotHandedOver)
{
    // Armed and then left with SELECT: nothing was played.
    r.tap(Key::START);
    r.tap(Key::SELECT);
    r.tap(Key::A);
    for (int i = 0; i < 4; ++i)
        r.tap(Key::SELECT);
    r.at(30'000);
    EXPECT_TRUE(r.history.runs.empty());
    // A run under way when the program exits.
    r.tap(Key::START);
    r.tap(Key::A);
    r.at(35'000);
    r.choose(MenuItem::Quit);
    r.at(60'000);
    EXPECT_TRUE(r.history.runs.empty());
}

TEST_F(Record, ArmingForgetsHitsOfTheLastRun)
{
    r.tap(Key::START);
    r.tap(Key::A);
    r.tap(Key::B);
    r.at(20'000);
    r.tap(Key::START);
    r.at(20'500);
    r.tap(Key::B);
    r.at(40'000);
    ASSERT_EQ(r.history.runs.size(), 2u);
    EXPECT_EQ(r.history.runs[1].hits, (std::vector<Hit>{{0, HitButton::B, HitSource::Key}}));
}

TEST_F(Record, AScriptFasterThanAnyPadKeepsTheScoreButOnlyTheBoundOfHits)
{
    // Twelve thousand hits, two in each millisecond: all count, the first
    // kMaxRunHits are kept with their moments.
    r.tap(Key::START);
    for (int i = 0; i < 12'000; ++i) {
        r.at(i / 2);
        r.tap(i % 2 ? Key::B : Key::A);
    }
    r.at(20'000);
    ASSERT_EQ(r.history.runs.size(), 1u);
    const ShotRun& run = r.history.runs[0];
    EXPECT_EQ(run.score, 12'000);
    ASSERT_EQ(run.hits.size(), static_cast<size_t>(kMaxRunHits));
    EXPECT_EQ(run.hits.back(), (Hit{(kMaxRunHits - 1) / 2, HitButton::A, HitSource::Key}));
}

TEST(RecordType, AFinishedRaceIsHandedOverWithItsTime)
{
    Rig r;
    r.store.set("MAX", "SEC010", "A0");
    r.random.sequence = {0.35};
    r.load();
    for (int i = 0; i < 4; ++i)
        r.tap(Key::SELECT);
    r.at(0);
    r.tap(Key::digit(1)); // wrong: the clock has not started
    r.at(500);
    r.history.wallClock = 1'700'000'100'000;
    for (int i = 0; i < 98; ++i) {
        r.tap(Key::digit(3));
        r.wait(100);
    }
    EXPECT_TRUE(r.history.races.empty());
    r.at(83'456);
    r.tap(Key::keypad(3));
    EXPECT_EQ(r.lcd(), " 1:22 95");
    ASSERT_EQ(r.history.races.size(), 1u);
    EXPECT_EQ(r.history.races[0], (TypeRace{1'700'000'100'000, 82'956}));
    // An abandoned race is not handed over.
    r.tap(Key::START);
    r.tap(Key::digit(3));
    r.tap(Key::SELECT);
    EXPECT_EQ(r.history.races.size(), 1u);
}

TEST(RecordWithoutHost, TheDevicePlaysTheSame)
{
    Rig r;
    r.load();
    r.device = std::make_unique<Device>(Services{&r.store, &r.clock, &r.random, &r.window, nullptr});
    r.device->Form_Load(r.now);
    r.at(0);
    r.tap(Key::START);
    r.tap(Key::A);
    r.tap(Key::B);
    r.at(10'001);
    EXPECT_EQ(r.lcd(), "   2  0");
    EXPECT_EQ(r.store.value("MAX", "SEC010"), "02");
}

} // namespace
} // namespace tw::test
