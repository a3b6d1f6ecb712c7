#include "platform/history/history_schema.h"

#include <QSqlQuery>
#include <QString>

#include <vector>

namespace tw::history_schema {

namespace {

// Each step takes the database from the version of its index to the next.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        "CREATE TABLE runs ("
        " id INTEGER PRIMARY KEY,"
        " started_at INTEGER NOT NULL," // ms since 1970-01-01 UTC
        " score INTEGER NOT NULL,"
        " a_count INTEGER NOT NULL,"
        " b_count INTEGER NOT NULL,"
        " new_best INTEGER NOT NULL,"
        " hits BLOB NOT NULL)",
        "CREATE TABLE races ("
        " id INTEGER PRIMARY KEY,"
        " started_at INTEGER NOT NULL,"
        " elapsed_ms INTEGER NOT NULL)",
        "CREATE INDEX runs_by_start ON runs (started_at)",
    },
    {
        // The scores by their dates, read without the rows and their hits:
        // the long-range chart sums years of runs up from this alone.
        "CREATE INDEX runs_scores ON runs (started_at, id, score)",
        "DROP INDEX runs_by_start",
    },
    {
        // What played each run; a run stored before it was known says ''.
        "ALTER TABLE runs ADD COLUMN source TEXT NOT NULL DEFAULT ''",
    },
};

} // namespace

bool ours(int32_t applicationId, const QStringList& tables, int version)
{
    if (applicationId == kApplicationId)
        return true;
    if (applicationId != 0)
        return false;
    return (tables.contains(QStringLiteral("runs")) && tables.contains(QStringLiteral("races"))) ||
           (tables.isEmpty() && version == 0);
}

std::optional<QSqlError> migrate(QSqlQuery& q, int version)
{
    static_assert(kVersion >= 1);
    Q_ASSERT(kMigrations.size() == static_cast<size_t>(kVersion));
    for (; version < kVersion; ++version) {
        for (const char* statement : kMigrations[static_cast<size_t>(version)]) {
            if (!q.exec(QString::fromUtf8(statement)))
                return q.lastError();
        }
    }
    return std::nullopt;
}

} // namespace tw::history_schema
