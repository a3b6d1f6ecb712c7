// The TYPE game with a fixed digit sequence.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

// 3 1 4 1 5 9 2 6 5 3 5 8 9 7 9 ... : the digits of pi drawn for a game, the
// same again for the next one.
const char* const kPiDigits =
    "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679";
const std::vector<double> kPi = [] {
    std::vector<double> seq;
    for (int i = 0; i < 100; ++i)
        seq.push_back((kPiDigits[i] - '0') / 10.0 + 0.05);
    return seq;
}();

// Types the game's digits from the `from`th up to, not including, the `to`th.
void typeDigits(Rig& r, int from, int to)
{
    for (int i = from; i < to; ++i)
        r.tap(Key::digit(kPiDigits[i] - '0'));
}

// A device in TYPE (best 160 unlocks it) with the digits of kPi, at t = 0.
void enterType(Rig& r)
{
    r.store.set("MAX", "SEC010", "A0");
    r.random.sequence = kPi;
    r.load();
    for (int i = 0; i < 4; ++i)
        r.tap(Key::SELECT);
    r.at(0);
}

class Type : public ::testing::Test {
protected:
    void SetUp() override { enterType(r); }
    void typeNext()
    {
        typeDigits(r, typed, typed + 1);
        ++typed;
    }
    void typeUpTo(int count)
    {
        while (typed < count)
            typeNext();
    }
    Rig r;
    int typed = 0; // digits typed in this game
};

TEST_F(Type, WindowAndCounterFollowTheCorrectDigits)
{
    EXPECT_EQ(r.lcd(), "3141  0");
    r.tap(Key::digit(3));
    EXPECT_EQ(r.lcd(), "1415  1");
    r.tap(Key::digit(7)); // wrong: ignored
    EXPECT_EQ(r.lcd(), "1415  1");
    r.tap(Key::keypad(1)); // keypad digits are the same
    EXPECT_EQ(r.lcd(), "4159  2");
    typed = 2;
    typeUpTo(9);
    EXPECT_EQ(r.lcd(), "3589  9");
    typeNext();
    EXPECT_EQ(r.lcd(), "5897 10");
}

TEST_F(Type, OnlyTheExactDigitMovesOn)
{
    typeUpTo(5); // the next digit is 9, which 0 matches modulo 9
    ASSERT_EQ(r.lcd(), "9265  5");
    const int wrongDigits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const int wrong : wrongDigits) {
        r.tap(Key::digit(wrong));
        ASSERT_EQ(r.lcd(), "9265  5") << "the digit " << wrong << " was taken for 9";
        r.tap(Key::keypad(wrong));
        ASSERT_EQ(r.lcd(), "9265  5") << "the keypad's " << wrong << " was taken for 9";
    }
    r.tap(Key::keypad(9));
    EXPECT_EQ(r.lcd(), "2653  6");
}

TEST_F(Type, TheWindowEmptiesFromTheRight)
{
    typeUpTo(96);
    EXPECT_EQ(r.lcd(), "706  96"); // entries 96, 97, 98 and a blank
    typeNext();
    typeNext();
    EXPECT_EQ(r.lcd(), "6    98");
}

TEST_F(Type, TimeRunsFromTheFirstCorrectDigitAndTheMarkerBlinks)
{
    r.at(5000);
    r.tap(Key::digit(9)); // a wrong first key does not start the time
    r.at(7000);
    typeNext(); // the time starts here
    EXPECT_EQ(r.marker(), 4);
    r.at(7450);
    EXPECT_EQ(r.marker(), -1);
    r.at(7900);
    EXPECT_EQ(r.marker(), 4);
    r.at(8350); // and on, not only once
    EXPECT_EQ(r.marker(), -1);
    r.at(8800);
    EXPECT_EQ(r.marker(), 4);
    const std::string playing = r.lcd();
    r.tap(Key::START); // no new game while one is played
    EXPECT_EQ(r.lcd(), playing);
    EXPECT_EQ(r.random.reseeds, 1);
    r.at(7000 + 83456 - 5);
    typeUpTo(98);
    r.at(7000 + 83456);
    typeNext();
    EXPECT_EQ(r.lcd(), " 1:23 45");
    EXPECT_EQ(r.marker(), 4);
    EXPECT_FALSE(r.form().ModeBlink.running());
    typeNext(); // after the end digits change nothing
    EXPECT_EQ(r.lcd(), " 1:23 45");
}

TEST(TypeResult, ShowsTheTimeWithOnlyTheTensOfMinutesBlanked)
{
    struct Row {
        int64_t ms;
        const char* lcd;
    };
    const Row rows[] = {
        {83456, " 1:23 45"}, {723004, "12:03 00"}, {5999999, "99:59 99"}, {9000000, "99:59 99"}, {4321, " 0:04 32"}};
    for (const Row& row : rows) {
        Rig r;
        enterType(r);
        typeDigits(r, 0, 98);
        r.at(row.ms);
        typeDigits(r, 98, 99);
        EXPECT_EQ(r.lcd(), row.lcd) << row.ms;
    }
}

TEST_F(Type, StartAfterTheEndBeginsANewGame)
{
    typeUpTo(99);
    r.random.sequence = {0.25, 0.75};
    r.tap(Key::START);
    EXPECT_EQ(r.lcd(), "2727  0");
    EXPECT_EQ(r.random.reseeds, 2);
}

TEST_F(Type, TheMarkerBlinksUpToTheLastDigit)
{
    typeUpTo(98);
    for (auto [at, marker] : {std::pair<int64_t, int>{450, -1}, {900, 4}, {1350, -1}}) {
        r.at(at);
        EXPECT_EQ(r.marker(), marker) << at;
    }
}

TEST_F(Type, TheBlinkPhaseCarriesIntoTheNextGame)
{
    typeNext();
    r.at(450); // one tick: hidden, the next tick would show it
    EXPECT_EQ(r.marker(), -1);
    r.at(600);
    typeUpTo(99);
    EXPECT_EQ(r.marker(), 4);
    r.tap(Key::START);
    typed = 0;
    r.at(1000);
    typeNext();
    r.at(1450); // the first tick of this game shows the marker it finds shown
    EXPECT_EQ(r.marker(), 4);
    r.at(1900);
    EXPECT_EQ(r.marker(), -1);
    r.at(2350);
    EXPECT_EQ(r.marker(), 4);
}

TEST_F(Type, LeavingForStngStopsTheBlinkWithTheMarkerShown)
{
    typeNext();
    r.at(450);
    EXPECT_EQ(r.marker(), -1);
    r.tap(Key::SELECT);
    EXPECT_EQ(r.marker(), 0);
    r.at(5000);
    EXPECT_EQ(r.marker(), 0);
    EXPECT_FALSE(r.device->nextDeadline());
}

} // namespace
} // namespace tw::test
