// The run history on disk: an SQLite database through Qt SQL, by default
// $XDG_DATA_HOME/TAPWICK/history.sqlite (~/.local/share when unset).
//
// One object is one connection (HistoryDatabase) and belongs to the thread
// that made it. Its work is kept by job: writing a run or a race
// (history_store.cpp), reading them back and summing them up
// (history_queries.cpp), and importing runs (history_import.cpp); the format
// and its migrations are history_schema.*, the packing of hits is the
// analysis layer's hits_codec.*. A store never deletes, truncates or
// rewrites a file it cannot read as its own: it reports what is wrong and
// leaves the file for the player.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/history_report.h"
#include "platform/history/history_database.h"
#include "platform/history/history_schema.h"

class QSqlQuery;

namespace tw {

class HistoryStore {
public:
    static constexpr int kSchemaVersion = history_schema::kVersion;
    static constexpr int32_t kApplicationId = history_schema::kApplicationId;
    static constexpr int kBusyTimeoutMs = HistoryDatabase::kBusyTimeoutMs;
    using Problem = HistoryDatabase::Problem;

    explicit HistoryStore(QString path = defaultPath());
    // Out of line: the history window's module calls only what the program
    // exports of the store.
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
    Problem problem() const { return m_db.problem(); }
    const QString& message() const { return m_db.message(); }
    // The last read found a file that can be read but not written.
    bool readOnly() const { return m_db.readOnly(); }

private:
    // Adds `run` with `q`, inside the caller's transaction; how a run's
    // fields become its row is written here only.
    static bool insertRun(QSqlQuery& q, const ShotRun& run);
    std::optional<StoredRun> readRun(const QSqlQuery& q);
    // The columns readRun() reads.
    QString runColumns();

    HistoryDatabase m_db;
    int64_t m_lastRunId = 0;
};

} // namespace tw
