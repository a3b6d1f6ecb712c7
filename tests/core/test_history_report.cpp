// The history as the command line prints it and as CSV.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "analysis/history_report.h"

namespace tw::test {
namespace {

// Runs the tests in a fixed zone, and puts the user's back afterwards.
class Report : public ::testing::Test {
protected:
    // Every test starts in JST-9, the POSIX form of a zone nine hours ahead of UTC, so the
    // expected local times are fixed.
    void SetUp() override { useZone("JST-9"); }
    // TZ goes back to what it was before the first useZone, or is removed if it was unset, and
    // tzset then makes the C library drop the test zone.
    void TearDown() override
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void useZone(const char* zone)
    {
        // Only the first call saves TZ, so a test that switches zones twice still restores the
        // user's value rather than JST-9.
        if (!m_touched) {
            if (const char* tz = std::getenv("TZ"))
                m_saved = tz;
            m_touched = true;
        }
        setenv("TZ", zone, 1);
        // tzset makes the C time functions reread TZ; without it the next conversion could still
        // use the previous zone.
        tzset();
    }

private:
    std::optional<std::string> m_saved;
    bool m_touched = false;
};

// 2023-11-14 22:13:20 UTC
constexpr int64_t kT = 1'700'000'000'000;

// Wraps a ShotRun with the given start time, score, A and B counts, best flag and hits into a
// StoredRun.
StoredRun run(int64_t at, int score, int a, int b, bool best, std::vector<Hit> hits)
{
    return {0, ShotRun{at, score, a, b, best, std::move(hits), {}}};
}

TEST_F(Report, DatesInTheLocalZone)
{
    // 999 ms past the second still prints :20, so milliseconds are dropped rather than rounded.
    EXPECT_EQ(localDateTime(kT + 999), "2023-11-15 07:13:20");
    EXPECT_EQ(isoLocalDateTime(kT), "2023-11-15T07:13:20+09:00");
    // NST+3:30 is three and a half hours behind UTC, so 22:13:20 UTC becomes 18:43:20 with the
    // offset -03:30.
    useZone("NST+3:30");
    EXPECT_EQ(isoLocalDateTime(kT), "2023-11-14T18:43:20-03:30");
}

// Minutes, seconds and hundredths: 82956 ms gives 1:22.95, with the last millisecond dropped
// rather than rounded.
TEST_F(Report, RaceTimes)
{
    const std::pair<int64_t, const char*> rows[] = {
        {0, "0:00.00"}, {82'956, "1:22.95"}, {723'004, "12:03.00"}, {5'999'999, "99:59.99"}};
    for (const auto& [ms, text] : rows)
        EXPECT_EQ(raceTime(ms), text) << ms;
}

// In the first run, hits at 0, 100, 105 and 300 ms give a mean interval of 300 / 3 = 100.0 and a
// fastest of 105 - 100 = 5, and the run is flagged chatter. hit_buttons writes key hits upper case
// and clicks lower case. A one-hit run leaves the interval columns empty. A quote inside a source
// is doubled, and an empty source leaves an empty field.
TEST_F(Report, CsvHasOneRowPerRunWithItsHits)
{
    std::vector<StoredRun> runs = {
        run(kT + 60'000, 4, 2, 2, true,
            {{0, HitButton::A, HitSource::Key},
             {100, HitButton::B, HitSource::Click},
             {105, HitButton::B, HitSource::Click},
             {300, HitButton::A, HitSource::Key}}),
        run(kT, 1, 0, 1, false, {{0, HitButton::B, HitSource::Pad}}),
        run(kT - 60'000, 1, 1, 0, false, {{0, HitButton::A, HitSource::Key}}),
    };
    runs[0].run.source = "keyboard, mouse";
    runs[1].run.source = "Pad \"X\"";
    EXPECT_EQ(runsCsv(runs), "started,score,a,b,new_best,peak_per_s,mean_interval_ms,fastest_interval_ms,"
                             "consistency_cv_percent,flags,hit_ms,hit_buttons,source\n"
                             "2023-11-15T07:14:20+09:00,4,2,2,1,4,100.0,5,77.6,chatter,0;100;105;300,AbbA,"
                             "\"keyboard, mouse\"\n"
                             "2023-11-15T07:13:20+09:00,1,0,1,0,1,,,,,0,B,\"Pad \"\"X\"\"\"\n"
                             "2023-11-15T07:12:20+09:00,1,1,0,0,1,,,,,0,A,\n");
    // With no runs the output is exactly its first line, the header.
    EXPECT_EQ(runsCsv({}), runsCsv({}).substr(0, runsCsv({}).find('\n') + 1)) << "only the header";
}

TEST_F(Report, CsvQuotesAFieldWithACommaInIt)
{
    std::vector<Hit> hits;
    for (int i = 0; i < 40; ++i) // a machine, and two presses 5 ms apart
        hits.push_back({i * 50 + (i == 39 ? -45 : 0), HitButton::A, HitSource::Key});
    // Hits fall 50 ms apart except the last, moved back 45 ms to 1905, only 5 ms after 1900. The
    // flags read regular, chatter, and the comma forces quotes around the field.
    const std::string csv = runsCsv({run(kT, 40, 40, 0, false, hits)});
    EXPECT_NE(csv.find(",\"regular, chatter\",0;50;"), std::string::npos) << csv;
}

TEST_F(Report, TableIsAlignedNewestFirstAsGiven)
{
    // 131 hits exactly 70 ms apart, alternating A and B, which the table flags as regular and as a
    // turbo on a 10 ms grid.
    std::vector<Hit> even;
    for (int i = 0; i < 131; ++i)
        even.push_back({i * 70, i % 2 ? HitButton::B : HitButton::A, HitSource::Key});
    const std::vector<StoredRun> runs = {
        run(kT + 3'600'000, 131, 66, 65, true, even),
        run(kT, 2, 1, 1, false, {{0, HitButton::A, HitSource::Key}, {100, HitButton::B, HitSource::Key}}),
        run(kT - 60'000, 1, 1, 0, false, {{0, HitButton::A, HitSource::Key}}),
    };
    const std::vector<StoredRace> races = {{0, TypeRace{kT + 7'200'000, 82'956}}};
    // Rows keep the order they were given in. The new best is starred and footnoted, and the
    // one-hit run shows '-' for consistency. The race, two hours after kT, prints in its own table
    // as 09:13:20 with 1:22.95.
    EXPECT_EQ(historyTable(runs, races),
              "Date                 Score    A   B  Peak/s  Consistency  Flags\n"
              "2023-11-15 08:13:20    131*  66  65      15       \u00b10.0 %  regular, turbo: steady on a 10 ms grid\n"
              "2023-11-15 07:13:20      2    1   1       2       \u00b10.0 %\n"
              "2023-11-15 07:12:20      1    1   0       1            -\n"
              "* a new best score\n"
              "\n"
              "TYPE races\n"
              "Date                      Time\n"
              "2023-11-15 09:13:20    1:22.95\n");
}

} // namespace
} // namespace tw::test
