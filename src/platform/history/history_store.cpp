/*
 * Writes runs and races to the history, each call in a transaction of its own through m_db. A
 * run's row is built only by insertRun(), which append() and importRuns() both call inside their
 * transactions, so a change to the columns is made there once. append() remembers the new run's id
 * for lastRunId(), which clearNewBest() can later be given.
 */
#include "platform/history/history_store.h"

#include <QDir>
#include <QSqlQuery>

#include "analysis/hits_codec.h"

namespace tw {

HistoryStore::HistoryStore(QString path) : m_db(std::move(path)) {}

HistoryStore::~HistoryStore() = default;

QString HistoryStore::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over, as the XDG base-directory rules ask.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/TAPWICK/history.sqlite");
}

bool HistoryStore::insertRun(QSqlQuery& q, const ShotRun& run)
{
    if (!q.prepare(QStringLiteral("INSERT INTO runs (started_at, score, a_count, b_count, new_best, hits, source) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)")))
        return false;
    const std::string hits = encodeHits(run.hits);
    q.addBindValue(QVariant::fromValue<qint64>(run.startedAt));
    q.addBindValue(run.score);
    q.addBindValue(run.aCount);
    q.addBindValue(run.bCount);
    // Stored as 0 or 1; readRun() takes any nonzero value as true.
    q.addBindValue(run.newBest ? 1 : 0);
    q.addBindValue(QByteArray(hits.data(), static_cast<qsizetype>(hits.size())));
    q.addBindValue(QString::fromStdString(run.source));
    return q.exec();
}

bool HistoryStore::append(const ShotRun& run)
{
    return m_db.transaction([this, &run](QSqlQuery& q) {
        if (!insertRun(q, run))
            return false;
        // Read inside the transaction, while q still holds the insert that made the id.
        m_lastRunId = q.lastInsertId().toLongLong();
        return true;
    });
}

bool HistoryStore::clearNewBest(int64_t runId)
{
    return m_db.transaction([runId](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("UPDATE runs SET new_best = 0 WHERE id = ?")))
            return false;
        // An id no run has matches no row, and exec() still succeeds.
        q.addBindValue(QVariant::fromValue<qint64>(runId));
        return q.exec();
    });
}

bool HistoryStore::append(const TypeRace& race)
{
    return m_db.transaction([&race](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("INSERT INTO races (started_at, elapsed_ms) VALUES (?, ?)")))
            return false;
        q.addBindValue(QVariant::fromValue<qint64>(race.startedAt));
        q.addBindValue(QVariant::fromValue<qint64>(race.elapsedMs));
        return q.exec();
    });
}

} // namespace tw
