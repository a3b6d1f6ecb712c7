#include "platform/history/history_cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "analysis/runs_csv_reader.h"
#include "platform/history/history_store.h"
#include "platform/translations.h"
#include "text/terminal_text.h"

namespace tw {

namespace {

// The command line's words about the history, in the player's language.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(HistoryCli)
};

void put(FILE* to, const QString& line)
{
    std::fputs(terminalSafe(line.toStdString()).c_str(), to); // paths and SQLite's words
    std::fputc('\n', to);
}

int failed(const HistoryStore& store)
{
    put(stderr, QStringLiteral("tapwick: ") + store.message());
    return 1;
}

QString problemText(const RunsCsvReader& reader)
{
    const QString detail = QString::fromStdString(reader.detail());
    switch (reader.problem()) {
    case CsvProblem::None: break;
    case CsvProblem::MissingColumn: return Text::tr("the header has no column %1").arg(detail);
    case CsvProblem::FieldCount: return Text::tr("%1 fields where the header names a different number").arg(detail);
    case CsvProblem::BadQuotes: return Text::tr("a quoted field does not end where a field ends");
    case CsvProblem::BadStart:
        return Text::tr("'%1' in started is not a date and time such as 2024-05-01T14:03:07+02:00").arg(detail);
    case CsvProblem::BadTimes: return Text::tr("'%1' in hit_ms is not a whole number of milliseconds").arg(detail);
    case CsvProblem::TimesOutOfOrder:
        return Text::tr("hit_ms must start at 0 and never go back, but has %1 there").arg(detail);
    case CsvProblem::TimeTooLate: return Text::tr("hit %1 ms lies after the ten seconds of a run").arg(detail);
    case CsvProblem::TooManyHits: return Text::tr("more hits than the %1 a run keeps").arg(detail);
    case CsvProblem::BadButtons: return Text::tr("'%1' in hit_buttons is none of A, B, a and b").arg(detail);
    case CsvProblem::ButtonCount: return Text::tr("hit_buttons does not have one letter for each time in hit_ms");
    case CsvProblem::BadNewBest: return Text::tr("new_best is '%1', not 0, 1 or empty").arg(detail);
    }
    return {};
}

// Reads the runs of a CSV file line by line, so a file of years of runs is
// never held at once.
class CsvFile {
public:
    explicit CsvFile(const QString& path) : m_file(path) {}

    // False with the reason told on standard error.
    bool open()
    {
        // A FIFO or a device would block or never end: only a file.
        const QFileInfo info(m_file.fileName());
        if (info.exists() && !info.isFile()) {
            put(stderr, Text::tr("tapwick: %1 is not a regular file.").arg(m_file.fileName()));
            return false;
        }
        if (!m_file.open(QIODevice::ReadOnly)) {
            put(stderr, Text::tr("tapwick: %1 cannot be read (%2).").arg(m_file.fileName(), m_file.errorString()));
            return false;
        }
        m_line = 1;
        if (!m_reader.header(m_file.readLine().toStdString()))
            return malformed();
        return true;
    }
    // The next run; nothing at the end, or at a malformed line, which is
    // then told on standard error and failed() is true.
    std::optional<CsvRun> next()
    {
        while (!m_failed && !m_file.atEnd()) {
            const QByteArray line = m_file.readLine();
            ++m_line;
            std::optional<CsvRun> run = m_reader.line(std::string_view(line.constData(), line.size()));
            if (run)
                return run;
            if (m_reader.problem() != CsvProblem::None)
                malformed();
        }
        if (!m_failed && m_file.error() != QFileDevice::NoError) {
            put(stderr, Text::tr("tapwick: %1 cannot be read (%2).").arg(m_file.fileName(), m_file.errorString()));
            m_failed = true;
        }
        return std::nullopt;
    }
    bool failed() const { return m_failed; }

private:
    bool malformed()
    {
        m_failed = true;
        put(stderr, Text::tr("tapwick: %1, line %2: %3. Nothing was imported.")
                        .arg(m_file.fileName())
                        .arg(m_line)
                        .arg(problemText(m_reader)));
        return false;
    }

    QFile m_file;
    RunsCsvReader m_reader;
    qint64 m_line = 0;
    bool m_failed = false;
};

} // namespace

int printHistory(int argc, char** argv, HistoryFormat format)
{
    // Qt SQL loads its SQLite driver as a plugin, which needs an application.
    QCoreApplication app(argc, argv);
    installTranslations();
    HistoryStore store;
    // Each run is written as it is read, so years of runs take no more
    // memory than a few.
    if (format == HistoryFormat::Csv) {
        // Without runs the CSV is its header: still a file a program can read.
        std::fputs(kRunsCsvHeader, stdout);
        const bool read = store.eachRun([](const StoredRun& s) {
            std::fputs(runCsvLine(s.run, analyseRun(s.run.hits)).c_str(), stdout);
            return true;
        });
        return read ? 0 : failed(store);
    }
    const auto maxima = store.runMaxima();
    const auto summary = maxima ? store.runSummary() : std::nullopt;
    if (!summary)
        return failed(store);
    if (summary->lastId == 0) {
        // Whether there are races decides the words; the first one tells.
        bool races = false;
        if (!store.eachRace([&races](const StoredRace&) { return !(races = true); }))
            return failed(store);
        put(stdout, Text::tr("No runs recorded yet."));
        if (races)
            put(stdout, QString());
    } else {
        const RunTableLayout layout = runTableLayout(maxima->score, maxima->a, maxima->b);
        std::fputs(runTableHeader(layout).c_str(), stdout);
        if (!store.eachRun([&layout](const StoredRun& s) {
                std::fputs(runTableLine(s.run, analyseRun(s.run.hits), layout).c_str(), stdout);
                return true;
            }))
            return failed(store);
        std::fputs(kRunTableFooter, stdout);
    }
    bool first = true;
    const bool read = store.eachRace([&](const StoredRace& race) {
        if (first)
            std::fputs(raceTableHeader(summary->lastId > 0).c_str(), stdout);
        first = false;
        std::fputs(raceTableLine(race.race).c_str(), stdout);
        return true;
    });
    return read ? 0 : failed(store);
}

int importHistory(int argc, char** argv, const char* file)
{
    QCoreApplication app(argc, argv);
    installTranslations();
    const QString path = QFile::decodeName(file);

    // First every line is checked, so a malformed one adds nothing and
    // leaves the history untouched; what is kept of each run is what
    // working out the new bests needs.
    std::vector<StartScore> imported;
    std::vector<size_t> unmarked; // runs without new_best, by their place in `imported`
    {
        CsvFile csv(path);
        if (!csv.open())
            return 1;
        while (const std::optional<CsvRun> r = csv.next()) {
            if (!r->newBestGiven)
                unmarked.push_back(imported.size());
            imported.push_back({r->run.startedAt, r->run.score});
        }
        if (csv.failed())
            return 1;
    }
    const auto say = [&](int64_t added, int64_t skipped) {
        put(stdout, Text::tr("%n run(s) added from %1.", "", static_cast<int>(added)).arg(path) + QLatin1Char(' ') +
                        Text::tr("%n run(s) skipped, already in the history.", "", static_cast<int>(skipped)));
        return 0;
    };
    if (imported.empty())
        return say(0, 0); // nothing to add: the history is not even opened

    HistoryStore store;
    std::vector<bool> best;
    if (!unmarked.empty()) {
        // A run without new_best is marked as the device would have: when
        // it beat every run before it, kept or imported.
        const auto kept = store.runPoints();
        if (!kept)
            return failed(store);
        std::vector<StartScore> all = imported;
        for (const HistoryStore::RunPoint& p : *kept)
            all.push_back({p.startedAt, p.score});
        std::vector<StartScore> runs;
        for (size_t i : unmarked)
            runs.push_back(imported[i]);
        const std::vector<bool> marks = bestsBefore(runs, std::move(all));
        best.assign(imported.size(), false);
        for (size_t k = 0; k < unmarked.size(); ++k)
            best[unmarked[k]] = marks[k];
    }
    imported.clear();

    // Then the runs are read again and added in one transaction.
    CsvFile csv(path);
    if (!csv.open())
        return 1;
    size_t index = 0;
    const auto count = store.importRuns([&](bool& abort) -> std::optional<ShotRun> {
        std::optional<CsvRun> r = csv.next();
        if (!r) {
            abort = csv.failed(); // the file changed since it was checked
            return std::nullopt;
        }
        if (!r->newBestGiven)
            r->run.newBest = index < best.size() && best[index];
        ++index;
        return std::move(r->run);
    });
    if (!count)
        return csv.failed() ? 1 : failed(store);
    return say(count->added, count->skipped);
}

} // namespace tw
