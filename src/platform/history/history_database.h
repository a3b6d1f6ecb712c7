// One connection to the history file, and what went wrong with it in words
// a player understands.
//
// SQLite is handed the path only once it has been looked at: SQLite's own
// open waits on a FIFO for ever, and reading another program's database in
// WAL mode leaves files beside it. A database that is not ours is never
// written; one that is, is brought up to this program's format under the
// write lock before the first write. The connection belongs to the thread
// that made the object.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace tw {

class HistoryDatabase {
    // The store's words, whichever part of it finds the trouble.
    Q_DECLARE_TR_FUNCTIONS(HistoryStore)

public:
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

    explicit HistoryDatabase(QString path);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    const QString& path() const { return m_path; }

    // `change` run with a query in one transaction that holds the write
    // lock from its start: either all of it is kept or none. The first write
    // creates the folder and the database. False when not kept (problem()).
    template <typename Change> bool transaction(Change change);

    // The rows of `sql` (its values bound in turn) handed one at a time to
    // `take`, which returns false to stop early, or when it found a row
    // damaged, having said why with fail(). Forward only: a row is dropped
    // once read, so years of runs stream. False when reading failed; without
    // a database there is nothing to take, and problem() is Missing.
    template <typename Take> bool select(const QString& sql, const QList<QVariant>& values, Take take);

    // The format of the database as it stands, for readers, which never
    // migrate; nullopt when it cannot be read.
    std::optional<int> version();

    // What went wrong in the last call. After a read that worked it still
    // says so when the file can only be read.
    Problem problem() const { return m_problem; }
    const QString& message() const { return m_message; }
    // The last read found a file that can be read but not written.
    bool readOnly() const { return m_readOnly; }

    // Both record the outcome of the last call for problem() and message().
    bool succeed();
    bool fail(Problem problem, const QString& detail = {});
    bool failWith(const QSqlError& error);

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
    // Under the write lock: ours or refused, then migrated and marked; then
    // switched to WAL.
    bool prepareForWriting();
    // Opens the connection to the file through an SQLite URI with its
    // `parameters` (mode=…), with the busy timeout.
    bool openConnection(const QString& parameters);
    void close();
    QSqlDatabase connection() const { return QSqlDatabase::database(m_connection, false); }

    QString m_path;
    QString m_connection;
    bool m_writable = false;
    bool m_open = false;
    bool m_readOnly = false;
    Problem m_problem = Problem::None;
    QString m_message;
};

template <typename Change> bool HistoryDatabase::transaction(Change change)
{
    if (!openForWriting())
        return false;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Take the write lock at once: a deferred transaction that finds another
    // writer on upgrading fails at once instead of waiting.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failWith(q.lastError());
    if (!change(q)) {
        const QSqlError error = q.lastError();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return failWith(error);
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = q.lastError();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return failWith(error);
    }
    return succeed();
}

template <typename Take> bool HistoryDatabase::select(const QString& sql, const QList<QVariant>& values, Take take)
{
    if (!openForReading())
        return m_problem == Problem::Missing;
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    const bool prepared = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!prepared || !q.exec())
        return failWith(q.lastError());
    while (q.next()) {
        if (!take(q))
            return m_problem == Problem::None;
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    return succeed();
}

} // namespace tw
