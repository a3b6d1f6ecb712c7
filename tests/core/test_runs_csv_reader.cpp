// Reading runs back from the history's CSV: what a line must hold, what is
// worked out from the hits, and which runs were new bests.
#include <gtest/gtest.h>

#include "analysis/history_report.h"
#include "analysis/runs_csv_reader.h"

namespace tw::test {
namespace {

// Columns are found by name, so this header only has to name every column the reader needs; the
// figure columns between them are accepted but never read.
constexpr char kHeader[] = "started,score,a,b,new_best,peak_per_s,mean_interval_ms,fastest_interval_ms,"
                           "consistency_cv_percent,flags,hit_ms,hit_buttons";

// Returns a reader that has already taken kHeader; it uses EXPECT_TRUE because gtest's ASSERT
// macros cannot be used in a function that returns a value.
RunsCsvReader reader()
{
    RunsCsvReader r;
    EXPECT_TRUE(r.header(kHeader));
    return r;
}

// parseIsoDateTime gives milliseconds since the epoch and needs an explicit zone offset; for
// example, 07:13:20+09:00 less nine hours is 22:13:20 on the previous day, a fraction of .25 adds
// 250 ms, and one second before the epoch is -1000. Impossible dates, hour 24, a one-digit offset
// hour and free text all give nullopt.
TEST(RunsCsv, DatesWithTheirOffsetAreInstants)
{
    // 2023-11-14 22:13:20 UTC, written in three zones.
    const std::pair<const char*, std::optional<int64_t>> rows[] = {
        {"2023-11-15T07:13:20+09:00", 1'700'000'000'000},
        {"2023-11-14T18:43:20-03:30", 1'700'000'000'000},
        {"2023-11-14T22:13:20Z", 1'700'000'000'000},
        {"2023-11-14T22:13:20.25Z", 1'700'000'000'250},
        {"2024-02-29T00:00:00+00:00", 1'709'164'800'000},
        {"1969-12-31T23:59:59Z", -1000},
        {"2023-02-29T00:00:00+00:00", std::nullopt}, // no such day
        {"2023-11-14T24:00:00Z", std::nullopt},
        {"2023-11-14T22:13:20", std::nullopt}, // no offset: which zone?
        {"2023-11-14T22:13:20+9:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, ms] : rows)
        EXPECT_EQ(parseIsoDateTime(text), ms) << text;
}

// 07:14:20+09:00 is one minute after the first test's instant, so 60'000 ms later. Each button
// letter's case gives the hit's source: uppercase is Key and lowercase is Click, so "AbbB" is A
// key, b click, b click, B key. Score, aCount and bCount are counted from the hits (4, 1, 3), not
// taken from the 99, 9 and 9 columns.
TEST(RunsCsv, ARunIsItsStartAndHitsAndTheRestFollowsFromThem)
{
    RunsCsvReader r = reader();
    // The figures in the other columns are wrong on purpose: they are not read.
    const auto run = r.line("2023-11-15T07:14:20+09:00,99,9,9,1,7,1.0,1,1.0,\"regular, chatter\",0;100;105;300,AbbB");
    // Prints the problem code and its detail when the line is rejected.
    ASSERT_TRUE(run) << static_cast<int>(r.problem()) << " " << r.detail();
    EXPECT_EQ(run->run.startedAt, 1'700'000'060'000);
    EXPECT_EQ(run->run.hits, (std::vector<Hit>{{0, HitButton::A, HitSource::Key},
                                               {100, HitButton::B, HitSource::Click},
                                               {105, HitButton::B, HitSource::Click},
                                               {300, HitButton::B, HitSource::Key}}));
    EXPECT_EQ((std::vector<int>{run->run.score, run->run.aCount, run->run.bCount}), (std::vector<int>{4, 1, 3}));
    EXPECT_TRUE(run->newBestGiven);
    EXPECT_TRUE(run->run.newBest);
    // kHeader has no source column.
    EXPECT_EQ(run->run.source, "") << "a file from before runs named their source";

    // Only the three columns that matter, and CRLF line ends.
    RunsCsvReader bare;
    // The column order differs from kHeader and a trailing CR is stripped from the header and from
    // each line.
    ASSERT_TRUE(bare.header("hit_buttons,started,hit_ms\r"));
    const auto small = bare.line("B,2023-11-14T22:13:20Z,0\r");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->run.score, 1);
    // Without a new_best column the reader reports that no flag was given.
    EXPECT_FALSE(small->newBestGiven);
    // A blank line yields no run but sets no problem, which tells a skipped line apart from a
    // broken one.
    EXPECT_FALSE(bare.line("   ")) << "a blank line";
    EXPECT_EQ(bare.problem(), CsvProblem::None);
}

// 140 hits 71 ms apart, which ends at 9869, plus one at exactly 10000, the latest time accepted
// (10001 is TimeTooLate). The source text holds a quote, a comma and a non-ASCII letter, so the
// write must quote it and the read must undo the quoting.
TEST(RunsCsv, WhatTheCsvWritesReadsBackAsTheSameRun)
{
    std::vector<Hit> hits;
    for (int i = 0; i < 140; ++i)
        hits.push_back({i * 71, i % 3 ? HitButton::B : HitButton::A, i % 5 ? HitSource::Key : HitSource::Click});
    hits.push_back({10'000, HitButton::A, HitSource::Key});
    ShotRun run{1'700'000'000'000, 141, 0, 0, true, hits, {}};
    for (const Hit& h : hits)
        (h.button == HitButton::A ? run.aCount : run.bCount) += 1;
    run.source = "Pad \"Ü\", 2nd, keyboard";
    std::string line = runCsvLine(run, analyseRun(run.hits));
    // Drops the line end that runCsvLine leaves on the line.
    line.pop_back();
    RunsCsvReader r;
    ASSERT_TRUE(r.header(kRunsCsvHeader));
    const auto back = r.line(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->run, run);
}

// good is the start plus ten empty fields, 11 fields in all, so the first two rows give 13 and 11
// fields and report the count they found. Empty times, an empty item between semicolons, a
// non-number or a minus sign each give BadTimes, and a first time other than 0 counts as out of
// order. The detail is the offending text.
TEST(RunsCsv, AMalformedLineSaysWhatIsWrong)
{
    const std::string good = "2023-11-14T22:13:20Z,,,,,,,,,,";
    const std::tuple<std::string, CsvProblem, std::string> rows[] = {
        {good + "0;50,AB,extra", CsvProblem::FieldCount, "13"},
        {good + "0;50", CsvProblem::FieldCount, "11"},
        {"\"2023-11-14T22:13:20Z,,,,,,,,,,0,A", CsvProblem::BadQuotes, ""},
        {"\"2023\"x,,,,,,,,,,0,A", CsvProblem::BadQuotes, ""},
        {"2023-11-14 22:13,,,,,,,,,,0,A", CsvProblem::BadStart, "2023-11-14 22:13"},
        {good + ",", CsvProblem::BadTimes, ""},
        {good + "0;;50,AB", CsvProblem::BadTimes, ""},
        {good + "0;5x,AB", CsvProblem::BadTimes, "5x"},
        {good + "0;-5,AB", CsvProblem::BadTimes, "-5"},
        {good + "3;50,AB", CsvProblem::TimesOutOfOrder, "3"},
        {good + "0;50;49,ABA", CsvProblem::TimesOutOfOrder, "49"},
        {good + "0;10001,AB", CsvProblem::TimeTooLate, "10001"},
        {good + "0;50,A", CsvProblem::ButtonCount, "1"},
        {good + "0;50,AX", CsvProblem::BadButtons, "X"},
        {"2023-11-14T22:13:20Z,,,,yes,,,,,,0,A", CsvProblem::BadNewBest, "yes"},
    };
    for (const auto& [line, problem, detail] : rows) {
        // A fresh reader for each row, so that no row's problem carries into the next.
        RunsCsvReader r = reader();
        EXPECT_FALSE(r.line(line)) << line;
        EXPECT_EQ(r.problem(), problem) << line;
        EXPECT_EQ(r.detail(), detail) << line;
    }

    // A run cannot hold more hits than a run keeps.
    std::string times = "0", buttons = "A";
    // Builds one hit more than kMaxRunHits, with times that never go down.
    for (int i = 1; i <= kMaxRunHits; ++i) {
        times += ";" + std::to_string(i / 2);
        buttons += 'A';
    }
    RunsCsvReader r = reader();
    EXPECT_FALSE(r.line(good + times + "," + buttons));
    EXPECT_EQ(r.problem(), CsvProblem::TooManyHits);

    RunsCsvReader header;
    // The detail names the required column that is absent.
    EXPECT_FALSE(header.header("started,score,hit_ms"));
    EXPECT_EQ(header.problem(), CsvProblem::MissingColumn);
    EXPECT_EQ(header.detail(), "hit_buttons");
}

// bestsBefore marks an imported run when its score beats every run in all that started earlier.
// 5/40 has nothing before it, 15/55 beats 50, 25/70 only ties 20/70 and so is false, 35/71 beats
// 70, and 20/70 beats 50, 40 and 55.
TEST(RunsCsv, ANewBestIsARunThatBeatEveryRunBeforeIt)
{
    // Kept runs at 10, 20 and 30 scoring 50, 70 and 60; imported ones
    // around them.
    const std::vector<StartScore> kept = {{10, 50}, {20, 70}, {30, 60}};
    const std::vector<StartScore> imported = {{5, 40}, {15, 55}, {25, 70}, {35, 71}, {20, 70}};
    std::vector<StartScore> all = kept;
    all.insert(all.end(), imported.begin(), imported.end());
    EXPECT_EQ(bestsBefore(imported, all), (std::vector<bool>{true, true, false, true, true}));
    // The run at 20 is there twice, kept and imported: it beats what came
    // before, not itself.
}

} // namespace
} // namespace tw::test
