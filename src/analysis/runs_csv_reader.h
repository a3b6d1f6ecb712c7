// Reading runs back from the CSV that `tapwick --history=csv` writes, for
// `tapwick --import`. Only the start and the hits are taken: the score, the
// counts and the analysis follow from them, so a hand-edited file cannot
// make them disagree. The other columns may be empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/run_history.h"

namespace tw {

// The latest moment a hit can have: the run lasts ten seconds.
inline constexpr int32_t kRunLengthMs = 10'000;

enum class CsvProblem {
    None,
    MissingColumn,   // the header lacks started, hit_ms or hit_buttons (detail: which)
    FieldCount,      // not as many fields as the header names (detail: how many)
    BadQuotes,       // a quoted field that does not end where a field ends
    BadStart,        // started is no date and time with its offset
    BadTimes,        // hit_ms is not whole milliseconds separated by ';'
    TimesOutOfOrder, // the first hit is not at 0, or a later one before the one before it
    TimeTooLate,     // a hit after the ten seconds
    TooManyHits,     // more hits than a run keeps
    BadButtons,      // hit_buttons holds something other than A, B, a and b
    ButtonCount,     // not one button per hit
    BadNewBest,      // new_best is neither empty, 0 nor 1
};

struct CsvRun {
    ShotRun run;
    bool newBestGiven = false; // false: work it out with bestsBefore()
};

class RunsCsvReader {
public:
    // The first line. False when it lacks a column the runs need.
    bool header(std::string_view line);
    // A further line: a run, or nothing for a blank line. When it returns
    // nothing and problem() is not None, the line is malformed.
    std::optional<CsvRun> line(std::string_view line);

    CsvProblem problem() const { return m_problem; }
    // The column or figure the problem is about, when there is one.
    const std::string& detail() const { return m_detail; }

private:
    std::nullopt_t fail(CsvProblem problem, std::string detail = {});

    size_t m_fields = 0;
    size_t m_started = 0;
    size_t m_hitMs = 0;
    size_t m_hitButtons = 0;
    std::optional<size_t> m_newBest;
    std::optional<size_t> m_source;
    CsvProblem m_problem = CsvProblem::None;
    std::string m_detail;
};

// "2024-05-01T14:03:07+02:00" (with or without fractions of a second, or
// Z for UTC) as ms since 1970-01-01 UTC.
std::optional<int64_t> parseIsoDateTime(std::string_view text);

struct StartScore {
    int64_t startedAt = 0;
    int score = 0;
};
// For each of `runs`: whether it beat every run of `all` that started
// before it, as the device would have marked it. `all` holds every run of
// the history, these among them.
std::vector<bool> bestsBefore(const std::vector<StartScore>& runs, std::vector<StartScore> all);

} // namespace tw
