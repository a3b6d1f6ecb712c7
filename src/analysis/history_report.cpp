/*
 * Turns stored runs and races into text: one CSV line per run with its analysis, or an aligned
 * table whose columns fit the largest score, A and B counts. Dates go through localTm in local
 * time, and padding counts UTF-8 characters rather than bytes.
 */
#include "analysis/history_report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "analysis/run_analysis.h"

namespace tw {

namespace {

std::tm localTm(int64_t msSinceEpoch)
{
    // Floor, so that times before 1970 still fall in the right second.
    const std::time_t seconds =
        static_cast<std::time_t>(msSinceEpoch >= 0 ? msSinceEpoch / 1000 : (msSinceEpoch - 999) / 1000);
    // With the floor above, -1 ms gives (-1 - 999) / 1000 = -1 s, one second before 1970, where
    // truncating division would give 0.
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}

std::string format(const char* fmt, double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

std::string optionalNumber(const char* fmt, const std::optional<double>& v)
{
    return v ? format(fmt, *v) : std::string();
}

std::string csvField(const std::string& text)
{
    // Text without a comma, quote or newline goes out as is; otherwise it is quoted and each quote
    // doubled, so a,"b becomes "a,""b".
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Characters, not bytes: the consistency column carries a '±'.
size_t columns(const std::string& s)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character once,
    // so the two bytes of '±' take one column.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padLeft(const std::string& s, size_t width)
{
    const size_t n = columns(s);
    // Text already as wide as the column or wider comes back unchanged, which pushes the rest of
    // its line along.
    return n >= width ? s : std::string(width - n, ' ') + s;
}

std::string padRight(const std::string& s, size_t width)
{
    const size_t n = columns(s);
    return n >= width ? s : s + std::string(width - n, ' ');
}

} // namespace

std::string localDateTime(int64_t msSinceEpoch)
{
    const std::tm tm = localTm(msSinceEpoch);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string isoLocalDateTime(int64_t msSinceEpoch)
{
    const std::tm tm = localTm(msSinceEpoch);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
    // Offsets are within a day, so hours and minutes take two digits each.
    const int offset = static_cast<int>(tm.tm_gmtoff / 60) % (24 * 60);
    // With tm_gmtoff of 7200 s the offset is 120 minutes and reads +02:00; with -16200 s it is
    // -270, a is 270, and it reads -04:30.
    const int a = offset < 0 ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 60, a % 60);
    return std::string(date) + zone;
}

std::string raceTime(int64_t ms)
{
    char buf[32];
    // 82950 ms gives 1 minute, 82 % 60 = 22 seconds and 8295 % 100 = 95 hundredths: 1:22.95.
    // Thousandths are dropped, not rounded.
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms / 10 % 100));
    return buf;
}

std::string variationText(const std::optional<double>& variation)
{
    // A variation of 0.098 becomes ±9.8 %; the %% writes the percent sign.
    return variation ? format("\u00b1%.1f %%", *variation * 100) : "-";
}

const char kRunsCsvHeader[] = "started,score,a,b,new_best,peak_per_s,mean_interval_ms,fastest_interval_ms,"
                              "consistency_cv_percent,flags,hit_ms,hit_buttons,source\n";

std::string runCsvLine(const ShotRun& r, const RunAnalysis& a)
{
    std::string times, buttons;
    for (const Hit& h : r.hits) {
        if (!times.empty())
            times += ';';
        times += std::to_string(h.ms);
        // Subtracting 'A' and adding 'a' lowers the letter for a click, so an A key at 0 ms and a
        // B click at 120 ms give times 0;120 and buttons Ab.
        const char letter = h.button == HitButton::A ? 'A' : 'B';
        // A controller's hits are written as keys', as the history keeps them.
        buttons += h.source == HitSource::Click ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
    // Fields follow kRunsCsvHeader's order. An absent mean, fastest interval or variation leaves
    // its field empty, and the variation is written as a percentage.
    return isoLocalDateTime(r.startedAt) + ',' + std::to_string(r.score) + ',' + std::to_string(r.aCount) + ',' +
           std::to_string(r.bCount) + ',' + (r.newBest ? "1" : "0") + ',' + std::to_string(a.peak) + ',' +
           optionalNumber("%.1f", a.meanIntervalMs) + ',' +
           (a.fastestIntervalMs ? std::to_string(*a.fastestIntervalMs) : std::string()) + ',' +
           optionalNumber("%.1f", a.variation ? std::optional<double>(*a.variation * 100) : std::nullopt) + ',' +
           csvField(flagText(a)) + ',' + times + ',' + buttons + ',' + csvField(r.source) + '\n';
}

std::string runsCsv(const std::vector<StoredRun>& runs)
{
    std::string out = kRunsCsvHeader;
    for (const StoredRun& stored : runs)
        out += runCsvLine(stored.run, analyseRun(stored.run.hits));
    return out;
}

namespace {

// The fixed columns: a date is always 19 characters, and the header words
// are wider than any peak or consistency a run can have.
constexpr size_t kDateWidth = 19;
constexpr size_t kPeakWidth = 6;
constexpr size_t kConsistencyWidth = 11;

size_t digits(int n)
{
    return std::to_string(n).size();
}

} // namespace

// A best score of 123 needs 3 digits and the star, 4 in all, so the heading's 6 wins; counts of 7
// and 12 give widths 1 and 2.
RunTableLayout runTableLayout(int maxScore, int maxA, int maxB)
{
    // The score carries the new-best star after its digits; "Score " keeps
    // that place free, so the heading ends above the last digit.
    return {std::max<size_t>(6, digits(maxScore) + 1), std::max<size_t>(1, digits(maxA)),
            std::max<size_t>(1, digits(maxB))};
}

std::string runTableHeader(const RunTableLayout& l)
{
    return padRight("Date", kDateWidth) + "  " + padLeft("Score ", l.score) + "  " + padLeft("A", l.a) + "  " +
           padLeft("B", l.b) + "  " + padLeft("Peak/s", kPeakWidth) + "  " + padLeft("Consistency", kConsistencyWidth) +
           "  Flags\n";
}

std::string runTableLine(const ShotRun& r, const RunAnalysis& a, const RunTableLayout& l)
{
    std::string line = localDateTime(r.startedAt) + "  " +
                       padLeft(std::to_string(r.score) + (r.newBest ? "*" : " "), l.score) + "  " +
                       padLeft(std::to_string(r.aCount), l.a) + "  " + padLeft(std::to_string(r.bCount), l.b) + "  " +
                       padLeft(std::to_string(a.peak), kPeakWidth) + "  " +
                       padLeft(variationText(a.variation), kConsistencyWidth) + "  " + flagText(a);
    // Padding and an empty Flags column leave spaces at the end, which are cut so no line ends in
    // blanks.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + '\n';
}

const char kRunTableFooter[] = "* a new best score\n";

std::string raceTableHeader(bool afterRuns)
{
    return std::string(afterRuns ? "\nTYPE races\n" : "TYPE races\n") + padRight("Date", kDateWidth) + "  " +
           padLeft("Time", 9) + '\n';
}

std::string raceTableLine(const TypeRace& race)
{
    return localDateTime(race.startedAt) + "  " + padLeft(raceTime(race.elapsedMs), 9) + '\n';
}

std::string historyTable(const std::vector<StoredRun>& runs, const std::vector<StoredRace>& races)
{
    std::string out;
    if (!runs.empty()) {
        // Widths come from maxima starting at 0, found before any row is written, so every row
        // lines up under the header.
        int score = 0, a = 0, b = 0;
        for (const StoredRun& s : runs) {
            score = std::max(score, s.run.score);
            a = std::max(a, s.run.aCount);
            b = std::max(b, s.run.bCount);
        }
        const RunTableLayout layout = runTableLayout(score, a, b);
        out += runTableHeader(layout);
        for (const StoredRun& s : runs)
            out += runTableLine(s.run, analyseRun(s.run.hits), layout);
        out += kRunTableFooter;
    }
    if (!races.empty()) {
        out += raceTableHeader(!runs.empty());
        for (const StoredRace& race : races)
            out += raceTableLine(race.race);
    }
    return out;
}

} // namespace tw
