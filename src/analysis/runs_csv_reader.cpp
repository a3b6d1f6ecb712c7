/*
 * Turns the lines of a runs CSV into CsvRun values. header() finds the columns by name and stores
 * their indexes and the field count. line() checks each later row against that count, parses its
 * start and its ';'-separated hit times, and pairs each time with one button letter. Every call
 * resets the problem, and fail() records a problem with its detail while returning nothing.
 * parseIsoDateTime turns the start into UTC milliseconds. bestsBefore supplies the new-best flags
 * for rows that did not give them.
 */
#include "analysis/runs_csv_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tw {

namespace {

// The fields of one line, quotes undone; nothing when a quote is unbalanced.
std::optional<std::vector<std::string>> splitFields(std::string_view line)
{
    // Starts with one empty field, so an empty line yields one empty field and a trailing comma
    // adds a last empty one: "a,,b" gives three fields.
    std::vector<std::string> out(1);
    size_t i = 0;
    bool fieldStart = true;
    while (i < line.size()) {
        const char c = line[i];
        // Only a quote at the very start of a field opens quoting; in ab"c the quote is kept as
        // plain text.
        if (fieldStart && c == '"') {
            // A quoted field runs to the lone quote that ends it.
            ++i;
            for (;;) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == '"') {
                    // Inside quotes, a doubled quote stands for one quote character, so both are
                    // skipped.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        out.back() += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out.back() += line[i++];
            }
            // After the closing quote only a comma or the end of the line may follow, so "ab"x is
            // rejected; the comma itself is handled by the ordinary path below.
            if (i < line.size() && line[i] != ',')
                return std::nullopt;
            fieldStart = false;
            continue;
        }
        if (c == ',') {
            out.emplace_back();
            fieldStart = true;
        } else {
            out.back() += c;
            fieldStart = false;
        }
        ++i;
    }
    return out;
}

// The whole text must be one value of Int. Empty text, trailing characters or a value out of range
// all give nothing, and a leading '+' or space is not accepted.
template <typename Int> std::optional<Int> number(std::string_view text)
{
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years counted from March put the leap day at their end, with January and February in the
    // year before. For 1970-01-01: y=1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

// The 20-character minimum is the 19 of the date and time plus at least "Z". A space is accepted
// in place of the 'T'.
std::optional<int64_t> parseIsoDateTime(std::string_view t)
{
    // YYYY-MM-DDTHH:MM:SS
    if (t.size() < 20 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    const auto y = number<int>(t.substr(0, 4));
    const auto mo = number<int>(t.substr(5, 2));
    const auto d = number<int>(t.substr(8, 2));
    const auto h = number<int>(t.substr(11, 2));
    const auto mi = number<int>(t.substr(14, 2));
    const auto s = number<int>(t.substr(17, 2));
    if (!y || !mo || !d || !h || !mi || !s || *mo < 1 || *mo > 12 || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February of a leap year gets one more day: 2024-02 allows days up to 29.
    const int monthDays = kMonthDays[*mo - 1] + (*mo == 2 && leap(*y) ? 1 : 0);
    if (*d < 1 || *d > monthDays)
        return std::nullopt;
    std::string_view rest = t.substr(19);
    int64_t ms = 0;
    if (!rest.empty() && rest[0] == '.') {
        // Fractions of a second: the first three digits are milliseconds.
        size_t n = 1;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
            ++n;
        if (n == 1)
            return std::nullopt;
        std::string digits(rest.substr(1, n - 1));
        // Pads or cuts the fraction to three digits: ".5" gives 500 ms and ".123456" gives 123.
        digits.resize(3, '0');
        // All three characters are digits, so this parse cannot fail.
        ms = *number<int>(digits);
        rest = rest.substr(n);
    }
    int offsetMinutes = 0;
    if (rest == "Z") {
        offsetMinutes = 0;
    } else {
        // Anything other than "Z" must be exactly ±HH:MM; a time with no offset at all is
        // rejected.
        if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':')
            return std::nullopt;
        const auto oh = number<int>(rest.substr(1, 2));
        const auto om = number<int>(rest.substr(4, 2));
        if (!oh || !om || *oh > 23 || *om > 59)
            return std::nullopt;
        offsetMinutes = (rest[0] == '-' ? -1 : 1) * (*oh * 60 + *om);
    }
    const int64_t days = daysFromCivil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d));
    // Subtracting the offset gives UTC: 14:03:07+02:00 has an offset of 120 minutes and becomes
    // 12:03:07.
    const int64_t seconds = days * 86'400 + *h * 3600 + *mi * 60 + *s - int64_t{offsetMinutes} * 60;
    return seconds * 1000 + ms;
}

// Returns nullopt so that callers can write return fail(...) directly.
std::nullopt_t RunsCsvReader::fail(CsvProblem problem, std::string detail)
{
    m_problem = problem;
    m_detail = std::move(detail);
    return std::nullopt;
}

bool RunsCsvReader::header(std::string_view line)
{
    // A spreadsheet may have saved it with a byte order mark or CRLF.
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    m_problem = CsvProblem::None;
    const auto fields = splitFields(line);
    if (!fields) {
        fail(CsvProblem::BadQuotes);
        return false;
    }
    m_fields = fields->size();
    // Clears the optional columns so that a second header does not keep indexes from an earlier
    // one.
    m_newBest.reset();
    m_source.reset();
    std::optional<size_t> started, hitMs, hitButtons;
    for (size_t i = 0; i < fields->size(); ++i) {
        const std::string& name = (*fields)[i];
        // Names match exactly and are case-sensitive; when a name repeats, the later column wins.
        if (name == "started")
            started = i;
        else if (name == "hit_ms")
            hitMs = i;
        else if (name == "hit_buttons")
            hitButtons = i;
        else if (name == "new_best")
            m_newBest = i;
        else if (name == "source")
            m_source = i;
    }
    // The detail names the first missing column, checked in the order started, hit_ms,
    // hit_buttons.
    for (const auto& [column, name] : {std::pair{started, "started"}, {hitMs, "hit_ms"}, {hitButtons, "hit_buttons"}}) {
        if (!column) {
            fail(CsvProblem::MissingColumn, name);
            return false;
        }
    }
    m_started = *started;
    m_hitMs = *hitMs;
    m_hitButtons = *hitButtons;
    return true;
}

std::optional<CsvRun> RunsCsvReader::line(std::string_view line)
{
    m_problem = CsvProblem::None;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A line of only spaces and tabs counts as blank: it gives nothing and the problem stays None.
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return std::nullopt;
    const auto fields = splitFields(line);
    if (!fields)
        return fail(CsvProblem::BadQuotes);
    if (fields->size() != m_fields)
        return fail(CsvProblem::FieldCount, std::to_string(fields->size()));

    CsvRun out;
    const auto started = parseIsoDateTime((*fields)[m_started]);
    if (!started)
        return fail(CsvProblem::BadStart, (*fields)[m_started]);
    out.run.startedAt = *started;

    const std::string& times = (*fields)[m_hitMs];
    const std::string& buttons = (*fields)[m_hitButtons];
    size_t at = 0;
    // Running while at <= size means an empty hit_ms yields one empty piece, which fails. A
    // trailing ';' fails the same way, so every run needs at least one hit.
    while (at <= times.size()) {
        const size_t end = std::min(times.find(';', at), times.size());
        const auto ms = number<int32_t>(std::string_view(times).substr(at, end - at));
        if (!ms || *ms < 0)
            return fail(CsvProblem::BadTimes, times.substr(at, end - at));
        // The first hit must be at 0 and later ones may not go back; equal times, as in
        // "0;150;150", pass.
        if (out.run.hits.empty() ? *ms != 0 : *ms < out.run.hits.back().ms)
            return fail(CsvProblem::TimesOutOfOrder, std::to_string(*ms));
        // A hit exactly at kRunLengthMs is still allowed.
        if (*ms > kRunLengthMs)
            return fail(CsvProblem::TimeTooLate, std::to_string(*ms));
        // Checked before adding, so exactly kMaxRunHits hits are accepted.
        if (out.run.hits.size() >= static_cast<size_t>(kMaxRunHits))
            return fail(CsvProblem::TooManyHits, std::to_string(kMaxRunHits));
        // Each hit starts as A by key; the button letters below adjust it.
        out.run.hits.push_back({*ms, HitButton::A, HitSource::Key});
        at = end + 1;
    }
    // One letter per hit with no separator: "AbB" for three hits.
    if (buttons.size() != out.run.hits.size())
        return fail(CsvProblem::ButtonCount, std::to_string(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i) {
        Hit& hit = out.run.hits[i];
        // Upper case means a key and lower case a click; B or b sets button B.
        switch (buttons[i]) {
        case 'A': break;
        case 'B': hit.button = HitButton::B; break;
        case 'a': hit.source = HitSource::Click; break;
        case 'b':
            hit.button = HitButton::B;
            hit.source = HitSource::Click;
            break;
        default: return fail(CsvProblem::BadButtons, std::string(1, buttons[i]));
        }
        (hit.button == HitButton::A ? out.run.aCount : out.run.bCount) += 1;
    }
    out.run.score = out.run.aCount + out.run.bCount;

    // Whether a run set a new best is what the device stored at the time,
    // which the hits alone cannot tell: kept when given.
    if (m_newBest) {
        const std::string& best = (*fields)[*m_newBest];
        // An empty new_best leaves newBestGiven false, so bestsBefore decides the flag instead.
        if (best == "1" || best == "0") {
            out.run.newBest = best == "1";
            out.newBestGiven = true;
        } else if (!best.empty()) {
            return fail(CsvProblem::BadNewBest, best);
        }
    }
    // A file written before runs named their source leaves it unknown.
    if (m_source)
        out.run.source = (*fields)[*m_source];
    return out;
}

std::vector<bool> bestsBefore(const std::vector<StartScore>& runs, std::vector<StartScore> all)
{
    // all is a copy, so sorting it leaves the caller's vector untouched.
    std::sort(all.begin(), all.end(),
              [](const StartScore& a, const StartScore& b) { return a.startedAt < b.startedAt; });
    // best[i]: the best score of the runs before all[i].
    std::vector<int> best(all.size() + 1, std::numeric_limits<int>::min());
    for (size_t i = 0; i < all.size(); ++i)
        best[i + 1] = std::max(best[i], all[i].score);
    std::vector<bool> out;
    out.reserve(runs.size());
    for (const StartScore& r : runs) {
        // lower_bound stops at the first run starting at or after r, so runs with the same start,
        // r among them, are not counted as before it. For starts 10, 20, 30 with scores 5, 8, 7:
        // the run at 20 beats best[1]=5, but the run at 30 does not beat best[2]=8.
        const auto first = std::lower_bound(all.begin(), all.end(), r.startedAt,
                                            [](const StartScore& s, int64_t t) { return s.startedAt < t; });
        out.push_back(r.score > best[static_cast<size_t>(first - all.begin())]);
    }
    return out;
}

} // namespace tw
