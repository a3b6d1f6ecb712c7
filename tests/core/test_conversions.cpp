// Conversions between stored texts and values. Each table row is an input and
// what a caller sees: the value, or the error description it would show.
#include "text/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using tw::SettingsError;

struct Row {
    std::string text;
    std::string expected; // the value as text, or the error description
};

// Turns either the value or the SettingsError description into one text, so a single column holds
// both. Bools print as "true"/"false", where to_string would give "1"/"0". Any other exception
// escapes and fails the test.
template <typename Read> std::string outcome(Read read, const std::string& text)
{
    try {
        auto value = read(text);
        if constexpr (std::is_same_v<decltype(value), bool>)
            return value ? "true" : "false";
        else
            return std::to_string(value);
    } catch (const SettingsError& e) {
        return e.what();
    }
}

// EXPECT lets every failing row report, not just the first. The input is bracketed so that blanks
// show.
template <typename Read> void checkTable(Read read, const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        EXPECT_EQ(outcome(read, row.text), row.expected) << "input: [" << row.text << "]";
}

const std::string TM = "Type mismatch";
const std::string OV = "Overflow";

// Texts that are no number for every numeric reader.
const std::vector<std::string> kNotNumbers = {"",      " ",   "\t",   "abc",   "1,5", "1e3", "&h10", "12abc",
                                              "- 5",   "+-1", "--1",  "\"3\"", ".",   "-",   "+",    "-.",
                                              "1.2.3", "1 2", "0x10", "5-",    "１",  "1\n"};

TEST(Conversions, ToInt16)
{
    // Rounding follows the digits as written. "2.50000" is an exact half and gives 2,
    // "2.5000000000000001" gives 3 and "1.4999999999999999999" gives 1. A reader going through
    // double would see exactly 2.5 for the first and 1.5 for the second, and answer 2 and 2.
    // Rounding comes before the range check: "32767.5" rounds to 32768 and overflows, while
    // "-32768.5" rounds to the even -32768 and fits.
    std::vector<Row> rows = {
        {"0", "0"},
        {"294", "294"},
        {"-19", "-19"},
        {"+7", "7"},
        {"-0", "0"},
        {"007", "7"},
        {"  42  ", "42"},
        {"\t-3\t", "-3"},
        // fractions round to nearest, halves to even on both sides of zero
        {"2.5", "2"},
        {"3.5", "4"},
        {"-2.5", "-2"},
        {"-3.5", "-4"},
        {"294.5", "294"},
        {"0.5", "0"},
        {"1.5", "2"},
        {"-0.5", "0"},
        {".5", "0"},
        {"5.", "5"},
        {"2.4999", "2"},
        {"2.5001", "3"},
        {"2.51", "3"},
        {"2.50000", "2"},
        {"-2.6", "-3"},
        {"2.5000000000000001", "3"},
        {"1.4999999999999999999", "1"},
        // range edges
        {"32767", "32767"},
        {"32768", OV},
        {"-32768", "-32768"},
        {"-32769", OV},
        {"32767.4", "32767"},
        {"32767.5", OV},
        {"-32768.5", "-32768"},
        {"-32768.6", OV},
        {"-32767.5", "-32768"},
        {"99999999999999999999", OV},
        {"-99999999999999999999", OV},
    };
    // Every reader also rejects each text in kNotNumbers as "Type mismatch": there are no
    // exponents, hex prefixes or full-width digits, and a trailing newline is not a surrounding
    // blank.
    for (const std::string& t : kNotNumbers)
        rows.push_back({t, TM});
    checkTable(tw::toInt16, rows);
}

// At the 32-bit edges, "2147483646.5" rounds to the even 2147483646, while "2147483647.5" rounds
// up past the maximum and overflows. "-2147483648.51" is past the half, so it rounds to
// -2147483649 and overflows too.
TEST(Conversions, ToInt32)
{
    std::vector<Row> rows = {
        {"0", "0"},
        {"-1", "-1"},
        {" 100000 ", "100000"},
        {"2.5", "2"},
        {"-3.5", "-4"},
        {"2147483647", "2147483647"},
        {"2147483648", OV},
        {"-2147483648", "-2147483648"},
        {"-2147483649", OV},
        {"2147483646.5", "2147483646"},
        {"2147483647.4", "2147483647"},
        {"2147483647.5", OV},
        {"-2147483648.5", "-2147483648"},
        {"-2147483648.51", OV},
        {"99999999999999999999", OV},
        {"123456789012345678901234567890", OV},
    };
    for (const std::string& t : kNotNumbers)
        rows.push_back({t, TM});
    checkTable(tw::toInt32, rows);
}

// The words must match exactly apart from letter case and surrounding blanks. A number is true
// when it isn't zero before any rounding, so "0.4" is true although it would round to 0. A huge
// number gives true rather than Overflow.
TEST(Conversions, ToBool)
{
    std::vector<Row> rows = {
        {"True", "true"},
        {"False", "false"},
        {"true", "true"},
        {"FALSE", "false"},
        {"tRuE", "true"},
        {"  True ", "true"},
        {"\tfalse", "false"},
        {"0", "false"},
        {"-0", "false"},
        {"0.0", "false"},
        {".0", "false"},
        {"1", "true"},
        {"-1", "true"},
        {"0.4", "true"},
        {"-0.4", "true"},
        {"2.5", "true"},
        {"99999999999999999999", "true"}, // no range limit
        {"Tru", TM},
        {"Truee", TM},
        {"T", TM},
        {"yes", TM},
        {"on", TM},
        {"True False", TM},
        {"\"True\"", TM},
    };
    for (const std::string& t : kNotNumbers)
        rows.push_back({t, TM});
    checkTable(tw::toBool, rows);
}

TEST(Conversions, BestScoreFromText)
{
    // After leading zeros at most four hex digits may remain: "00007FFF" reads but "10000"
    // overflows. 8000..FFFF wrap, so 0x8000 gives -32768 and 0xFFFF gives -1. Unlike the decimal
    // readers, no blank or sign is allowed, so " A5" is a type mismatch.
    checkTable(tw::bestScoreFromText, {
                                          {"82", "130"},      {"A0", "160"},   {"81", "129"},     {"0A", "10"},
                                          {"a5", "165"},      {"A5", "165"},   {"00", "0"},       {"0", "0"},
                                          {"100", "256"},     {"FFF", "4095"}, {"7FFF", "32767"}, {"8000", "-32768"},
                                          {"FFFF", "-1"},     {"ffff", "-1"},  {"000A5", "165"},  {"00007FFF", "32767"},
                                          {"0000FFFF", "-1"}, {"10000", OV},   {"FFFFF", OV},     {"123456789", OV},
                                          {"", TM},           {" ", TM},       {" A5", TM},       {"A5 ", TM},
                                          {"-1", TM},         {"+1", TM},      {"0x10", TM},      {"&h10", TM},
                                          {"G", TM},          {"1.5", TM},     {"A 5", TM},
                                      });
}

TEST(Conversions, BestScoreToText)
{
    struct Case {
        int score;
        std::string text;
    };
    // Scores are padded to at least two digits, and every negative score writes "00".
    for (const Case& c : std::vector<Case>{{0, "00"},
                                           {5, "05"},
                                           {10, "0A"},
                                           {150, "96"},
                                           {165, "A5"},
                                           {255, "FF"},
                                           {256, "100"},
                                           {4095, "FFF"},
                                           {4096, "1000"},
                                           {32767, "7FFF"},
                                           {-1, "00"},
                                           {-300, "00"}})
        EXPECT_EQ(tw::bestScoreToText(c.score), c.text) << "score " << c.score;
}

TEST(Conversions, BestScoreTextRoundTrips)
{
    // Every non-negative 16-bit score survives the round trip; negatives are left out because they
    // all write "00". ASSERT stops at the first failure rather than reporting thousands.
    for (int score = 0; score <= 32767; ++score)
        ASSERT_EQ(tw::bestScoreFromText(tw::bestScoreToText(score)), score);
}

TEST(Conversions, PositionToText)
{
    struct Case {
        float value;
        std::string text;
    };
    // Each text is the shortest one that reads back as the same float. 0.1f gives "0.1" rather
    // than its binary expansion, 1/3 gives seven significant digits, -0 gives "0", and no exponent
    // appears even at 1000000.
    for (const Case& c : std::vector<Case>{{294.0f, "294"},
                                           {-19.0f, "-19"},
                                           {294.5f, "294.5"},
                                           {0.0f, "0"},
                                           {-0.0f, "0"},
                                           {1.0f, "1"},
                                           {-1.5f, "-1.5"},
                                           {0.25f, "0.25"},
                                           {0.1f, "0.1"},
                                           {-0.1f, "-0.1"},
                                           {100.0f, "100"},
                                           {1000000.0f, "1000000"},
                                           {1234567.0f, "1234567"},
                                           {9999999.0f, "9999999"},
                                           {12345.67f, "12345.67"},
                                           {1.0f / 3.0f, "0.3333333"},
                                           {0.001f, "0.001"},
                                           {32767.0f, "32767"},
                                           {-32768.0f, "-32768"}})
        EXPECT_EQ(tw::positionToText(c.value), c.text) << "value " << c.value;
}

TEST(Conversions, PositionTextReadsBackAsInt)
{
    // nearbyint uses the default round-to-nearest-even mode, which matches toInt16's halves: 294.5
    // gives 294, 295.5 gives 296 and -7.5 gives -8.
    for (float v : {294.0f, -19.0f, 294.5f, 295.5f, -7.5f, 1023.0f})
        EXPECT_EQ(tw::toInt16(tw::positionToText(v)), static_cast<int16_t>(std::nearbyint(v))) << "value " << v;
}

TEST(Conversions, IntAndBoolToText)
{
    EXPECT_EQ(tw::intToText(0), "0");
    EXPECT_EQ(tw::intToText(2), "2");
    EXPECT_EQ(tw::intToText(-1), "-1");
    EXPECT_EQ(tw::intToText(2147483647), "2147483647");
    EXPECT_EQ(tw::intToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(tw::boolToText(true), "True");
    EXPECT_EQ(tw::boolToText(false), "False");
    // The values include both ends of the 16-bit range, so intToText's output must read back
    // through toInt16 without overflow.
    for (int v : {-32768, -1, 0, 7, 32767})
        EXPECT_EQ(tw::toInt16(tw::intToText(v)), v);
    for (bool b : {true, false})
        EXPECT_EQ(tw::toBool(tw::boolToText(b)), b);
}

} // namespace
