// The run history as text: the table `tapwick --history` prints and the CSV
// that both the command line and the history window export. Dates are in
// the local time zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/run_analysis.h"
#include "host/run_history.h"

namespace tw {

struct StoredRun {
    int64_t id = 0; // the store's own number, rising with every run kept
    ShotRun run;
};

struct StoredRace {
    int64_t id = 0;
    TypeRace race;
};

// "2024-05-01 14:03:07" in local time.
std::string localDateTime(int64_t msSinceEpoch);
// "2024-05-01T14:03:07+02:00": local time with its offset, for files.
std::string isoLocalDateTime(int64_t msSinceEpoch);
// "1:22.95": a TYPE time as the device shows it, minutes to hundredths.
std::string raceTime(int64_t ms);
// Consistency as the spread of the intervals, "±9.8 %", or "-" without
// enough hits.
std::string variationText(const std::optional<double>& variation);

// One header line, then one line per run in the order given. The hits are
// two columns: their times in ms after the first, joined by ';', and their
// buttons, A or B for a key, a or b for a click.
std::string runsCsv(const std::vector<StoredRun>& runs);
// The same in parts, for a caller that has analysed the runs already.
extern const char kRunsCsvHeader[];
std::string runCsvLine(const ShotRun& run, const RunAnalysis& analysis);
// The runs as an aligned table, then the TYPE races when there are any.
std::string historyTable(const std::vector<StoredRun>& runs, const std::vector<StoredRace>& races);

// The same table a line at a time, for a caller that streams the runs: the
// columns are as wide as the largest figures of all the runs to come.
struct RunTableLayout {
    size_t score = 0;
    size_t a = 0;
    size_t b = 0;
};
RunTableLayout runTableLayout(int maxScore, int maxA, int maxB);
std::string runTableHeader(const RunTableLayout& layout);
std::string runTableLine(const ShotRun& run, const RunAnalysis& analysis, const RunTableLayout& layout);
extern const char kRunTableFooter[];
// The races' heading, with a blank line before it when runs came first.
std::string raceTableHeader(bool afterRuns);
std::string raceTableLine(const TypeRace& race);

} // namespace tw
