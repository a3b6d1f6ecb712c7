// The run history on disk: an SQLite database through Qt SQL, by default
// $XDG_DATA_HOME/TAPWICK/history.sqlite (~/.local/share when unset).
//
// One object is one connection and belongs to the thread that made it. A
// store never deletes, truncates or rewrites a file it cannot read as its
// own: it reports what is wrong and leaves the file for the player.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/history_report.h"

class QSqlError;
class QSqlQuery;

namespace tw {

class HistoryStore {
    Q_DECLARE_TR_FUNCTIONS(HistoryStore)

public:
    // The format this program writes; PRAGMA user_version holds it.
    static constexpr int kSchemaVersion = 3;
    // Marks a database as this program's (PRAGMA application_id): "TAPW".
    static constexpr int32_t kApplicationId = 0x54415057;
    // How long a write waits for another instance's transaction to end.
    static constexpr int kBusyTimeoutMs = 1000;

    enum class Problem {
        None,
        Missing,  // no history yet (reading only)
        Unusable, // cannot be opened or created: folder, permissions
        NotAFile, // the path holds a FIFO, a device, a socket or a folder
        Foreign,  // another program's SQLite database: never written
        Damaged,  // not an SQLite database, or a damaged one
        Busy,     // held by another program beyond the busy timeout
        Full,     // no room left on the disk
        Newer,    // written by a newer version: read, never written
        Failed,   // any other error of the database
    };

    explicit HistoryStore(QString path = defaultPath());
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    static QString defaultPath();

    // Each kept in one transaction; false when not kept (see problem()).
    // The first write creates the folder and the database.
    bool append(const ShotRun& run);
    bool append(const TypeRace& race);
    // The id the last run appended was given.
    int64_t lastRunId() const { return m_lastRunId; }
    // Takes the new-best mark off a run: the best was not stored after all.
    bool clearNewBest(int64_t runId);

    // Newest first; runs with an id above `afterId` only. Never creates
    // anything: without a database they are empty and problem() is Missing.
    std::optional<std::vector<StoredRun>> runs(int64_t afterId = 0);
    std::optional<std::vector<StoredRace>> races(int64_t afterId = 0);

    // The same one at a time, newest first, for readers that must not hold
    // years of runs at once: `take` returns false to stop early. False when
    // reading failed (see problem()); without a database there is nothing
    // to take.
    // `afterId` leaves out the runs up to that id.
    bool eachRun(const std::function<bool(const StoredRun&)>& take, int64_t afterId = 0);
    bool eachRace(const std::function<bool(const StoredRace&)>& take);

    // What the runs span, read from the ends of indexes alone: no run is
    // read, nor counted.
    struct RunSummary {
        int64_t lastId = 0;     // 0 without runs
        int64_t firstStart = 0; // of the oldest run
        int64_t lastStart = 0;  // of the newest run
    };
    std::optional<RunSummary> runSummary();
    // The largest figures of all runs, which a table needs for its widths.
    struct RunMaxima {
        int score = 0;
        int a = 0;
        int b = 0;
    };
    std::optional<RunMaxima> runMaxima();

    // The ids of every run in the order of one of its stored figures, ties
    // newest first.
    enum class RunOrder { Start, Score, A, B };
    std::optional<std::vector<int64_t>> runIds(RunOrder order, bool ascending);
    // The runs with these ids, in any order; an id no run has is left out.
    std::optional<std::vector<StoredRun>> runsWithIds(const std::vector<int64_t>& ids);

    // Every run's score, oldest first.
    struct RunPoint {
        int64_t id = 0;
        int64_t startedAt = 0;
        int score = 0;
    };
    std::optional<std::vector<RunPoint>> runPoints();
    // The scores of each local day, week (from Monday) or month that has
    // runs, oldest first: how many, their mean, and the best of them.
    enum class Period { Day, Week, Month };
    struct ScoreBucket {
        int64_t start = 0; // local midnight that opens the period
        int64_t count = 0;
        double mean = 0;
        RunPoint best;
    };
    std::optional<std::vector<ScoreBucket>> scoreBuckets(Period period);

    // Adds each run `next` hands over that is not kept yet, all in one
    // transaction: either all of them are kept or none. A run is kept when
    // one with the same hits started in the same second (the CSV's dates
    // have seconds). `next` returns the next run, nullopt at the end, or
    // sets `abort` to leave everything as it was.
    struct ImportCount {
        int64_t added = 0;
        int64_t skipped = 0;
    };
    std::optional<ImportCount> importRuns(const std::function<std::optional<ShotRun>(bool& abort)>& next);

    // What went wrong in the last call, in words a player understands.
    // After a read that worked it still says so when the file can only be
    // read.
    Problem problem() const { return m_problem; }
    const QString& message() const { return m_message; }
    // The last read found a file that can be read but not written.
    bool readOnly() const { return m_readOnly; }

    // The hits of a run as stored: one 16-bit little-endian word per hit,
    // the interval to the previous hit in the low 14 bits (a run lasts ten
    // seconds, so an interval needs at most 14), bit 14 set for a click,
    // bit 15 set for the B button.
    static QByteArray encodeHits(const std::vector<Hit>& hits);
    static std::optional<std::vector<Hit>> decodeHits(const QByteArray& blob);

private:
    // What the path holds, looked at before SQLite is handed it.
    enum class Found { Absent, Empty, Ours, Refused };
    Found inspect();
    // The tables of a database that is not marked as ours, read without
    // writing anything, not even beside it; nothing when it cannot be read.
    std::optional<QStringList> tablesOf();
    // What a database that is not ours is, in a few words.
    static QString foreign(int32_t applicationId, const QStringList& tables);
    bool openForWriting();
    bool openForReading();
    bool migrate();
    template <typename Insert> bool write(Insert insert);
    // The rows of `sql` (its values bound in turn) handed one at a time to
    // `take`, which returns false to stop early or when it found a row
    // damaged, having said why with fail(). False when reading failed.
    template <typename Take> bool select(const QString& sql, const QList<QVariant>& values, Take take);
    std::optional<StoredRun> readRun(const QSqlQuery& q);
    QString runColumns();
    // Both record the outcome of the last call for problem() and message().
    bool succeed();
    bool fail(Problem problem, const QString& detail = {});
    bool failWith(const QSqlError& error);
    // Opens the connection to the file through an SQLite URI with its
    // `parameters` (mode=…), with the busy timeout.
    bool openConnection(const QString& parameters);
    void close();

    QString m_path;
    QString m_connection;
    bool m_writable = false;
    bool m_open = false;
    bool m_readOnly = false;
    int64_t m_lastRunId = 0;
    Problem m_problem = Problem::None;
    QString m_message;
};

} // namespace tw
