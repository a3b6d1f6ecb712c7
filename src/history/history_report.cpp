/*
 * Turns stored shooting runs and TYPE races into text: local timestamps, a CSV export with one
 * line per run, and an aligned plain-text table. Each run is analysed again with analyseRun from
 * its stored hits on every export, so the peak, interval and flag columns come from the hits
 * themselves.
 */
#include "history/history_report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "history/run_analysis.h"

namespace tw {

namespace {

std::tm localTm(int64_t msSinceEpoch)
{
    // Floor, so that times before 1970 still fall in the right second.
    const std::time_t seconds =
        static_cast<std::time_t>(msSinceEpoch >= 0 ? msSinceEpoch / 1000 : (msSinceEpoch - 999) / 1000);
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

// Quotes a field only when it holds a comma, a quote or a newline, and doubles each quote inside:
// a,"b becomes "a,""b".
std::string csvField(const std::string& text)
{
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
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so the two-byte '±' takes one
    // column.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padLeft(const std::string& s, size_t width)
{
    const size_t n = columns(s);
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
    const int a = offset < 0 ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 60, a % 60);
    return std::string(date) + zone;
}

// Truncates rather than rounds, and minutes are not capped: 83456 ms gives 1:23.45.
std::string raceTime(int64_t ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms / 10 % 100));
    return buf;
}

std::string variationText(const std::optional<double>& variation)
{
    return variation ? format("\u00b1%.1f %%", *variation * 100) : "-";
}

const char kRunsCsvHeader[] = "started,score,a,b,new_best,peak_per_s,mean_interval_ms,fastest_interval_ms,"
                              "consistency_cv_percent,flags,hit_ms,hit_buttons\n";

std::string runCsvLine(const ShotRun& r, const RunAnalysis& a)
{
    std::string times, buttons;
    for (const Hit& h : r.hits) {
        if (!times.empty())
            times += ';';
        times += std::to_string(h.ms);
        const char letter = h.button == HitButton::A ? 'A' : 'B';
        // Key hits are written as upper-case A or B, and hits from any other source as lower-case
        // a or b.
        buttons += h.source == HitSource::Key ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    // Optional columns stay empty when the analysis has no value, as with fewer than two hits;
    // consistency is written as a percentage with one decimal.
    return isoLocalDateTime(r.startedAt) + ',' + std::to_string(r.score) + ',' + std::to_string(r.aCount) + ',' +
           std::to_string(r.bCount) + ',' + (r.newBest ? "1" : "0") + ',' + std::to_string(a.peak) + ',' +
           optionalNumber("%.1f", a.meanIntervalMs) + ',' +
           (a.fastestIntervalMs ? std::to_string(*a.fastestIntervalMs) : std::string()) + ',' +
           optionalNumber("%.1f", a.variation ? std::optional<double>(*a.variation * 100) : std::nullopt) + ',' +
           csvField(flagText(a)) + ',' + times + ',' + buttons + '\n';
}

std::string runsCsv(const std::vector<StoredRun>& runs)
{
    std::string out = kRunsCsvHeader;
    for (const StoredRun& stored : runs)
        out += runCsvLine(stored.run, analyseRun(stored.run.hits));
    return out;
}

std::string historyTable(const std::vector<StoredRun>& runs, const std::vector<StoredRace>& races)
{
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"Date", "Score", "A", "B", "Peak/s", "Consistency", "Flags"});
    for (const StoredRun& stored : runs) {
        const ShotRun& r = stored.run;
        const RunAnalysis a = analyseRun(r.hits);
        rows.push_back({localDateTime(r.startedAt), std::to_string(r.score) + (r.newBest ? "*" : " "),
                        std::to_string(r.aCount), std::to_string(r.bCount), std::to_string(a.peak),
                        variationText(a.variation), flagText(a)});
    }
    // Widths are measured in characters over the header and data rows alike.
    std::vector<size_t> width(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], columns(row[c]));
    std::string out;
    // With no runs, nothing of the table is written, not even the header or the footnote.
    for (size_t i = 0; i < rows.size() && !runs.empty(); ++i) {
        const auto& row = rows[i];
        // The first column is left-aligned, the middle ones right-aligned, and the last (flags)
        // unpadded; trailing spaces are then trimmed, so a row without flags ends at its
        // consistency.
        std::string line = padRight(row[0], width[0]);
        for (size_t c = 1; c + 1 < row.size(); ++c) {
            // The score carries the new-best star after its digits.
            std::string cell = row[c];
            if (i == 0 && c == 1)
                cell += ' ';
            line += "  " + padLeft(cell, width[c]);
        }
        line += "  " + row.back();
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + '\n';
    }
    if (!runs.empty())
        out += "* a new best score\n";
    if (!races.empty()) {
        // The blank line comes only when a run table precedes the race list; race times are
        // right-aligned in nine columns.
        out += runs.empty() ? "TYPE races\n" : "\nTYPE races\n";
        out += padRight("Date", 19) + "  " + padLeft("Time", 9) + '\n';
        for (const StoredRace& race : races)
            out += localDateTime(race.race.startedAt) + "  " + padLeft(raceTime(race.race.elapsedMs), 9) + '\n';
    }
    return out;
}

} // namespace tw
