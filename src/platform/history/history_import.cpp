// Runs read from a CSV, added to the history in one transaction.
#include "platform/history/history_store.h"

#include <QSqlQuery>

#include "analysis/hits_codec.h"

namespace tw {

std::optional<HistoryStore::ImportCount>
HistoryStore::importRuns(const std::function<std::optional<ShotRun>(bool& abort)>& next)
{
    ImportCount count;
    bool aborted = false;
    const bool kept = m_db.transaction([&](QSqlQuery& q) {
        while (std::optional<ShotRun> run = next(aborted)) {
            const std::string packed = encodeHits(run->hits);
            const QByteArray hits(packed.data(), static_cast<qsizetype>(packed.size()));
            const int64_t second = run->startedAt - ((run->startedAt % 1000) + 1000) % 1000;
            if (!q.prepare(QStringLiteral("SELECT 1 FROM runs WHERE started_at >= ? AND started_at < ? AND hits = ?")))
                return false;
            q.addBindValue(QVariant::fromValue<qint64>(second));
            q.addBindValue(QVariant::fromValue<qint64>(second + 1000));
            q.addBindValue(hits);
            if (!q.exec())
                return false;
            // A row came back: a run with these hits already lies in that second, so this one is
            // counted as skipped and not added.
            if (q.next()) {
                ++count.skipped;
                continue;
            }
            if (!insertRun(q, *run))
                return false;
            ++count.added;
        }
        // Returning false after an abort makes the transaction keep nothing, the runs added above
        // included.
        return !aborted;
    });
    if (!kept)
        return std::nullopt;
    return count;
}

} // namespace tw
