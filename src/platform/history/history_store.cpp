#include "platform/history/history_store.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/posix_files.h"

namespace tw {

namespace {

// SQLite's primary result codes that call for their own words.
enum SqliteCode {
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoError = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADatabase = 26,
};

constexpr int kIntervalMask = 0x3FFF;
// A controller's hit is stored as a key's: the word has no bit left for it,
// and the run's source column names the controllers that played it.
constexpr int kClickBit = 0x4000;
constexpr int kButtonBBit = 0x8000;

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

// The file's first 100 bytes: SQLite's header.
constexpr size_t kHeaderBytes = 100;
constexpr char kMagic[] = "SQLite format 3"; // with its NUL, 16 bytes
constexpr size_t kUserVersionAt = 60;
constexpr size_t kApplicationIdAt = 68;

QString connectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tapwick-history-%1").arg(next++);
}

// An SQLite URI naming `path`, so the open can say how the file may be
// used: mode=ro reads only, mode=rw never creates.
QString uriFor(const QString& path, const QString& parameters)
{
    QByteArray uri = "file:";
    for (const char c : QFile::encodeName(QFileInfo(path).absoluteFilePath())) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || std::strchr("/-._~", c))
            uri += c;
        else
            uri += '%' + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return QString::fromLatin1(uri) + QLatin1Char('?') + parameters;
}

bool writable(const QString& path)
{
    return access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// A file beside the database that holds part of it: -wal or -shm.
bool besideExists(const QString& path, const char* suffix)
{
    return QFileInfo::exists(path + QLatin1String(suffix));
}

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : -1;
}

} // namespace

HistoryStore::HistoryStore(QString path) : m_path(std::move(path)), m_connection(connectionName()) {}

HistoryStore::~HistoryStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString HistoryStore::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/TAPWICK/history.sqlite");
}

bool HistoryStore::succeed()
{
    m_problem = Problem::None;
    m_message.clear();
    if (m_readOnly)
        m_message = tr("The history file %1 can only be read: its runs are shown, and new runs cannot be recorded "
                       "into it.")
                        .arg(QDir::toNativeSeparators(m_path));
    return true;
}

bool HistoryStore::fail(Problem problem, const QString& detail)
{
    m_problem = problem;
    const QString file = QDir::toNativeSeparators(m_path);
    switch (problem) {
    case Problem::None: return succeed(); // nothing went wrong: nothing to report
    case Problem::Missing: m_message = tr("No runs recorded yet."); break;
    case Problem::Unusable: m_message = tr("The history file %1 cannot be opened (%2).").arg(file, detail); break;
    case Problem::NotAFile:
        m_message = tr("The history file %1 is not a regular file (%2), so it is neither read nor written. Move it "
                       "away to start a new history.")
                        .arg(file, detail);
        break;
    case Problem::Foreign:
        m_message = tr("The history file %1 is %2, not a history of Tapwick Advanced 2. It is neither changed nor "
                       "written to; move it away to start a new history.")
                        .arg(file, detail);
        break;
    case Problem::Damaged:
        m_message = tr("The history file %1 is damaged or is not a history file (%2). It has been left as it is; "
                       "move it away to start a new history.")
                        .arg(file, detail);
        break;
    case Problem::Busy:
        m_message = tr("The history file %1 is kept busy by another program (%2).").arg(file, detail);
        break;
    case Problem::Full: m_message = tr("The disk that holds %1 is full (%2).").arg(file, detail); break;
    case Problem::Newer:
        m_message = tr("The history file %1 comes from a newer version of Tapwick Advanced 2 (format %2; this version "
                       "writes format %3), so nothing is recorded into it.")
                        .arg(file, detail)
                        .arg(kSchemaVersion);
        break;
    case Problem::Failed: m_message = tr("The history file %1 could not be used (%2).").arg(file, detail); break;
    }
    return false;
}

bool HistoryStore::failWith(const QSqlError& error)
{
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (primaryCode(error)) {
    case kNotADatabase:
    case kCorrupt: return fail(Problem::Damaged, detail);
    case kBusy:
    case kLocked: return fail(Problem::Busy, detail);
    case kFull: return fail(Problem::Full, detail);
    case kCantOpen:
    case kReadOnly:
    case kIoError: return fail(Problem::Unusable, detail);
    default: return fail(Problem::Failed, detail);
    }
}

HistoryStore::Found HistoryStore::inspect()
{
    // SQLite's own open waits on a FIFO for ever, and reading another
    // program's database in WAL mode leaves files beside it: look first,
    // without waiting, at what the path holds.
    const posix::Probe p = posix::probe(QFile::encodeName(m_path).toStdString(), kHeaderBytes);
    switch (p.status) {
    case posix::Probe::Absent: return Found::Absent;
    case posix::Probe::Refused:
        fail(p.fault.kind == posix::Fault::NotRegular ? Problem::NotAFile : Problem::Unusable,
             p.fault.kind == posix::Fault::NotRegular ? tr("a FIFO, a device, a socket or a folder")
                                                      : QString::fromStdString(p.fault.systemText()));
        return Found::Refused;
    case posix::Probe::Regular: break;
    }
    // An empty file holds nobody's data: a new history, or one whose first
    // write has not reached the file yet.
    if (p.head.empty())
        return Found::Empty;
    if (p.head.size() < kHeaderBytes || std::memcmp(p.head.data(), kMagic, sizeof kMagic) != 0) {
        fail(Problem::Damaged, tr("not an SQLite database"));
        return Found::Refused;
    }
    const auto word = [&p](size_t at) {
        const auto byte = [&p](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(p.head[i])); };
        return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    };
    const auto id = static_cast<int32_t>(word(kApplicationIdAt));
    if (id == kApplicationId)
        return Found::Ours;
    if (id != 0) {
        fail(Problem::Foreign, foreign(id, {}));
        return Found::Refused;
    }
    // Histories from before the mark have our tables and no mark.
    const std::optional<QStringList> tables = tablesOf();
    if (!tables)
        return Found::Refused;
    if (tables->contains(QStringLiteral("runs")) && tables->contains(QStringLiteral("races")))
        return Found::Ours;
    // Nothing in it, not even a version: nobody's data.
    if (tables->isEmpty() && word(kUserVersionAt) == 0)
        return Found::Empty;
    fail(Problem::Foreign, foreign(0, *tables));
    return Found::Refused;
}

QString HistoryStore::foreign(int32_t id, const QStringList& tables)
{
    if (id != 0)
        return tr("an SQLite database of another program (application id 0x%1)")
            .arg(QString::number(static_cast<uint32_t>(id), 16).rightJustified(8, QLatin1Char('0')));
    return tr("an SQLite database of another program, with the tables %1")
        .arg(tables.isEmpty() ? tr("(none)") : tables.join(QStringLiteral(", ")));
}

std::optional<QStringList> HistoryStore::tablesOf()
{
    const QString name = m_connection + QStringLiteral("-look");
    std::optional<QStringList> tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(uriFor(m_path, QStringLiteral("mode=ro&immutable=1")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (!db.open()) {
            failWith(db.lastError());
        } else if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            failWith(q.lastError());
        } else {
            tables.emplace();
            while (q.next())
                tables->append(q.value(0).toString());
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

bool HistoryStore::openForWriting()
{
    if (m_open && m_writable)
        return true;
    if (m_open) // a reading connection: start again as a writer
        close();
    const Found found = inspect();
    if (found == Found::Refused)
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(Problem::Unusable, tr("its folder cannot be created"));
    if (!openConnection(found == Found::Absent ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw")))
        return false;
    m_writable = true;
    m_readOnly = false;
    if (!migrate()) {
        close();
        return false;
    }
    return true;
}

bool HistoryStore::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    const auto rollBack = [&q] {
        const QSqlError error = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    // Decided under the write lock, before anything is written: the file may
    // have changed since it was looked at, and another instance may be
    // making it right now.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failWith(q.lastError());
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next())
        return failWith(rollBack());
    const int id = q.value(0).toInt();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failWith(rollBack());
    int version = q.value(0).toInt();
    QStringList tables;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return failWith(rollBack());
    while (q.next())
        tables.append(q.value(0).toString());
    const bool unmarked =
        id == 0 && ((tables.contains(QStringLiteral("runs")) && tables.contains(QStringLiteral("races"))) ||
                    (tables.isEmpty() && version == 0));
    if (id != kApplicationId && !unmarked) {
        q.exec(QStringLiteral("ROLLBACK"));
        return fail(Problem::Foreign, foreign(id, tables));
    }
    if (version > kSchemaVersion) {
        q.exec(QStringLiteral("ROLLBACK"));
        return fail(Problem::Newer, QString::number(version));
    }
    Q_ASSERT(kMigrations.size() == static_cast<size_t>(kSchemaVersion));
    for (; version < kSchemaVersion; ++version) {
        for (const char* statement : kMigrations[static_cast<size_t>(version)]) {
            if (!q.exec(QString::fromUtf8(statement)))
                return failWith(rollBack());
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) ||
        !q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)) || !q.exec(QStringLiteral("COMMIT")))
        return failWith(rollBack());
    // Only now that it is ours: readers never wait for the writer, and a
    // commit costs no sync of the whole file; a power cut may lose the last
    // run, never the file. Switching to WAL needs the file to itself, and
    // SQLite does not wait for that as it waits for a write lock: of two
    // instances opening the file at once, one would fail. Try again for the
    // busy timeout.
    QElapsedTimer waited;
    waited.start();
    while (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()) {
        const int code = primaryCode(q.lastError());
        if ((code != kBusy && code != kLocked) || waited.elapsed() >= kBusyTimeoutMs)
            return failWith(q.lastError());
        QThread::msleep(5);
    }
    if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return failWith(q.lastError());
    return succeed();
}

template <typename Insert> bool HistoryStore::write(Insert insert)
{
    if (!openForWriting())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // Take the write lock at once: a deferred transaction that finds another
    // writer on upgrading fails at once instead of waiting.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failWith(q.lastError());
    if (!insert(q)) {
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

bool HistoryStore::append(const ShotRun& run)
{
    return write([this, &run](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("INSERT INTO runs (started_at, score, a_count, b_count, new_best, hits, "
                                      "source) VALUES (?, ?, ?, ?, ?, ?, ?)")))
            return false;
        q.addBindValue(QVariant::fromValue<qint64>(run.startedAt));
        q.addBindValue(run.score);
        q.addBindValue(run.aCount);
        q.addBindValue(run.bCount);
        q.addBindValue(run.newBest ? 1 : 0);
        q.addBindValue(encodeHits(run.hits));
        q.addBindValue(QString::fromStdString(run.source));
        if (!q.exec())
            return false;
        m_lastRunId = q.lastInsertId().toLongLong();
        return true;
    });
}

bool HistoryStore::clearNewBest(int64_t runId)
{
    return write([runId](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("UPDATE runs SET new_best = 0 WHERE id = ?")))
            return false;
        q.addBindValue(QVariant::fromValue<qint64>(runId));
        return q.exec();
    });
}

bool HistoryStore::append(const TypeRace& race)
{
    return write([&race](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("INSERT INTO races (started_at, elapsed_ms) VALUES (?, ?)")))
            return false;
        q.addBindValue(QVariant::fromValue<qint64>(race.startedAt));
        q.addBindValue(QVariant::fromValue<qint64>(race.elapsedMs));
        return q.exec();
    });
}

bool HistoryStore::openForReading()
{
    if (m_open && m_problem == Problem::None)
        return true;
    // After a failure look at the path again: the player may have moved a
    // damaged file away, and a connection would go on reading the old one.
    if (m_open)
        close();
    m_readOnly = false;
    const Found found = inspect();
    if (found == Found::Refused)
        return false;
    // An empty file without a -wal beside it holds no runs yet.
    if (found == Found::Absent || (found == Found::Empty && !besideExists(m_path, "-wal")))
        return fail(Problem::Missing);
    // Reading a WAL database makes its -shm file when it is missing. Where
    // the folder or the file cannot be written, read the file as it stands:
    // a -wal file that is not there holds nothing to miss.
    m_readOnly = !writable(m_path) || !writable(QFileInfo(m_path).absolutePath());
    const bool asItStands = m_readOnly && !(besideExists(m_path, "-wal") && besideExists(m_path, "-shm"));
    if (!openConnection(asItStands ? QStringLiteral("mode=ro&immutable=1") : QStringLiteral("mode=ro")))
        return false;
    m_writable = false;
    return true;
}

void HistoryStore::close()
{
    QSqlDatabase::database(m_connection, false).close();
    m_open = false;
}

bool HistoryStore::openConnection(const QString& parameters)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return fail(Problem::Failed, tr("the SQLite driver of Qt is not installed"));
    db.setDatabaseName(uriFor(m_path, parameters));
    const bool readOnly = parameters.startsWith(QStringLiteral("mode=ro"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;%1QSQLITE_BUSY_TIMEOUT=%2")
                             .arg(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") : QString())
                             .arg(kBusyTimeoutMs));
    if (!db.open())
        return failWith(db.lastError());
    m_open = true;
    return true;
}

template <typename Take> bool HistoryStore::select(const QString& sql, const QList<QVariant>& values, Take take)
{
    if (!openForReading())
        return m_problem == Problem::Missing;
    // Forward only: a row is dropped once read, so years of runs stream.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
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

namespace {

QVariant id(int64_t value)
{
    return QVariant::fromValue<qint64>(value);
}

// The format whose runs first said what played them.
constexpr int kSourceSince = 3;

} // namespace

// The columns readRun() reads, hits no longer than the bound: a blob of
// megabytes is cut in SQLite, before it is copied. A reader never migrates,
// so an older file it reads as it stands has no source for its runs.
QString HistoryStore::runColumns()
{
    QString source = QStringLiteral("source");
    if (openForReading()) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next() && q.value(0).toInt() < kSourceSince)
            source = QStringLiteral("''");
    }
    return QStringLiteral("id, started_at, score, a_count, b_count, new_best, substr(hits, 1, %1), %2")
        .arg(2 * kMaxRunHits)
        .arg(source);
}

std::optional<StoredRun> HistoryStore::readRun(const QSqlQuery& q)
{
    StoredRun r;
    r.id = q.value(0).toLongLong();
    r.run.startedAt = q.value(1).toLongLong();
    r.run.score = q.value(2).toInt();
    r.run.aCount = q.value(3).toInt();
    r.run.bCount = q.value(4).toInt();
    r.run.newBest = q.value(5).toInt() != 0;
    auto hits = decodeHits(q.value(6).toByteArray());
    if (!hits) {
        fail(Problem::Damaged, QStringLiteral("run %1 holds an odd number of bytes of hits").arg(r.id));
        return std::nullopt;
    }
    r.run.hits = std::move(*hits);
    r.run.source = q.value(7).toString().toStdString();
    return r;
}

bool HistoryStore::eachRun(const std::function<bool(const StoredRun&)>& take, int64_t afterId)
{
    return select(
        QStringLiteral("SELECT %1 FROM runs WHERE id > ? ORDER BY started_at DESC, id DESC").arg(runColumns()),
        {id(afterId)}, [&](const QSqlQuery& q) {
            const std::optional<StoredRun> run = readRun(q);
            return run && take(*run);
        });
}

bool HistoryStore::eachRace(const std::function<bool(const StoredRace&)>& take)
{
    return select(
        QStringLiteral("SELECT id, started_at, elapsed_ms FROM races ORDER BY started_at DESC, id DESC"), {},
        [&](const QSqlQuery& q) {
            return take({q.value(0).toLongLong(), TypeRace{q.value(1).toLongLong(), q.value(2).toLongLong()}});
        });
}

std::optional<std::vector<StoredRun>> HistoryStore::runs(int64_t afterId)
{
    std::vector<StoredRun> out;
    const bool ok =
        select(QStringLiteral("SELECT %1 FROM runs WHERE id > ? ORDER BY started_at DESC, id DESC").arg(runColumns()),
               {id(afterId)}, [&](const QSqlQuery& q) {
                   std::optional<StoredRun> run = readRun(q);
                   if (run)
                       out.push_back(std::move(*run));
                   return run.has_value();
               });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<StoredRace>> HistoryStore::races(int64_t afterId)
{
    std::vector<StoredRace> out;
    const bool ok =
        select(QStringLiteral("SELECT id, started_at, elapsed_ms FROM races WHERE id > ? "
                              "ORDER BY started_at DESC, id DESC"),
               {id(afterId)}, [&](const QSqlQuery& q) {
                   out.push_back({q.value(0).toLongLong(), TypeRace{q.value(1).toLongLong(), q.value(2).toLongLong()}});
                   return true;
               });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<HistoryStore::RunSummary> HistoryStore::runSummary()
{
    RunSummary out;
    const bool ok = select(QStringLiteral("SELECT (SELECT MAX(id) FROM runs), (SELECT MIN(started_at) FROM runs), "
                                          "(SELECT MAX(started_at) FROM runs)"),
                           {}, [&](const QSqlQuery& q) {
                               out = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
                               return true;
                           });
    return ok ? std::optional(out) : std::nullopt;
}

std::optional<HistoryStore::RunMaxima> HistoryStore::runMaxima()
{
    RunMaxima out;
    const bool ok =
        select(QStringLiteral("SELECT MAX(score), MAX(a_count), MAX(b_count) FROM runs"), {}, [&](const QSqlQuery& q) {
            out = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
            return true;
        });
    return ok ? std::optional(out) : std::nullopt;
}

std::optional<std::vector<int64_t>> HistoryStore::runIds(RunOrder order, bool ascending)
{
    const char* column = order == RunOrder::Score ? "score"
                         : order == RunOrder::A   ? "a_count"
                         : order == RunOrder::B   ? "b_count"
                                                  : "started_at";
    // As one text of all the ids: a hundred thousand rows through Qt SQL
    // cost more than reading their numbers back from one.
    QByteArray text;
    const bool ok = select(
        QStringLiteral("SELECT CAST(group_concat(id) AS BLOB) FROM (SELECT id FROM runs ORDER BY %1 %2, id DESC)")
            .arg(QLatin1String(column), ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")),
        {}, [&](const QSqlQuery& q) {
            text = q.value(0).toByteArray();
            return true;
        });
    if (!ok)
        return std::nullopt;
    std::vector<int64_t> out;
    const char* at = text.constData();
    const char* const end = at + text.size();
    while (at < end) {
        int64_t value = 0;
        at = std::from_chars(at, end, value).ptr + 1;
        out.push_back(value);
    }
    return out;
}

std::optional<std::vector<StoredRun>> HistoryStore::runsWithIds(const std::vector<int64_t>& ids)
{
    std::vector<StoredRun> out;
    if (ids.empty())
        return out;
    // The ids are numbers, so they go into the statement as they are.
    QStringList list;
    list.reserve(static_cast<qsizetype>(ids.size()));
    for (const int64_t i : ids)
        list << QString::number(i);
    const bool ok =
        select(QStringLiteral("SELECT %1 FROM runs WHERE id IN (%2)").arg(runColumns(), list.join(QLatin1Char(','))),
               {}, [&](const QSqlQuery& q) {
                   std::optional<StoredRun> run = readRun(q);
                   if (run)
                       out.push_back(std::move(*run));
                   return run.has_value();
               });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<HistoryStore::RunPoint>> HistoryStore::runPoints()
{
    std::vector<RunPoint> out;
    const bool ok = select(QStringLiteral("SELECT id, started_at, score FROM runs ORDER BY started_at, id"), {},
                           [&](const QSqlQuery& q) {
                               out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt()});
                               return true;
                           });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<HistoryStore::ScoreBucket>> HistoryStore::scoreBuckets(Period period)
{
    const auto span = runSummary();
    if (!span)
        return std::nullopt;
    std::vector<ScoreBucket> out;
    if (span->lastId == 0)
        return out;
    // The periods' bounds are local midnights, found here, where summer
    // time is known; each period is then one range of the index of scores
    // by date, so no run is read twice and none is sorted.
    const auto opening = [period](const QDate& day) {
        return period == Period::Month  ? QDate(day.year(), day.month(), 1)
               : period == Period::Week ? day.addDays(1 - day.dayOfWeek())
                                        : day;
    };
    const auto next = [period](const QDate& start) {
        return period == Period::Month ? start.addMonths(1) : start.addDays(period == Period::Week ? 7 : 1);
    };
    const QDate last = QDateTime::fromMSecsSinceEpoch(span->lastStart).date();
    // With one max() in the query, SQLite takes the other columns from the
    // row that has it: the best run of the period.
    const QString sql = QStringLiteral("SELECT COUNT(*), AVG(score), MAX(score), id, started_at FROM runs "
                                       "WHERE started_at >= ? AND started_at < ?");
    for (QDate start = opening(QDateTime::fromMSecsSinceEpoch(span->firstStart).date()); start <= last;
         start = next(start)) {
        ScoreBucket b;
        b.start = start.startOfDay().toMSecsSinceEpoch();
        const int64_t end = next(start).startOfDay().toMSecsSinceEpoch();
        const bool ok = select(sql, {id(b.start), id(end)}, [&](const QSqlQuery& q) {
            b.count = q.value(0).toLongLong();
            b.mean = q.value(1).toDouble();
            b.best = {q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(2).toInt()};
            return true;
        });
        if (!ok)
            return std::nullopt;
        if (b.count > 0)
            out.push_back(b);
    }
    return out;
}

std::optional<HistoryStore::ImportCount>
HistoryStore::importRuns(const std::function<std::optional<ShotRun>(bool& abort)>& next)
{
    ImportCount count;
    bool aborted = false;
    const bool kept = write([&](QSqlQuery& q) {
        while (std::optional<ShotRun> run = next(aborted)) {
            const QByteArray hits = encodeHits(run->hits);
            const int64_t second = run->startedAt - ((run->startedAt % 1000) + 1000) % 1000;
            if (!q.prepare(QStringLiteral("SELECT 1 FROM runs WHERE started_at >= ? AND started_at < ? AND hits = ?")))
                return false;
            q.addBindValue(id(second));
            q.addBindValue(id(second + 1000));
            q.addBindValue(hits);
            if (!q.exec())
                return false;
            if (q.next()) {
                ++count.skipped;
                continue;
            }
            if (!q.prepare(QStringLiteral("INSERT INTO runs (started_at, score, a_count, b_count, new_best, hits, "
                                          "source) VALUES (?, ?, ?, ?, ?, ?, ?)")))
                return false;
            q.addBindValue(id(run->startedAt));
            q.addBindValue(run->score);
            q.addBindValue(run->aCount);
            q.addBindValue(run->bCount);
            q.addBindValue(run->newBest ? 1 : 0);
            q.addBindValue(hits);
            q.addBindValue(QString::fromStdString(run->source));
            if (!q.exec())
                return false;
            ++count.added;
        }
        return !aborted;
    });
    if (!kept)
        return std::nullopt;
    return count;
}

QByteArray HistoryStore::encodeHits(const std::vector<Hit>& hits)
{
    const size_t n = std::min(hits.size(), static_cast<size_t>(kMaxRunHits));
    QByteArray out;
    out.resize(static_cast<qsizetype>(n * 2));
    int32_t previous = 0;
    for (size_t i = 0; i < n; ++i) {
        int word = std::clamp(hits[i].ms - previous, 0, kIntervalMask);
        previous = hits[i].ms;
        if (hits[i].source == HitSource::Click)
            word |= kClickBit;
        if (hits[i].button == HitButton::B)
            word |= kButtonBBit;
        out[static_cast<qsizetype>(2 * i)] = static_cast<char>(word & 0xFF);
        out[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>(word >> 8);
    }
    return out;
}

std::optional<std::vector<Hit>> HistoryStore::decodeHits(const QByteArray& blob)
{
    if (blob.size() % 2 != 0)
        return std::nullopt;
    // Whatever wrote it, a run is read with at most the hits a run keeps.
    const qsizetype size = std::min<qsizetype>(blob.size(), 2 * kMaxRunHits);
    std::vector<Hit> out;
    out.reserve(static_cast<size_t>(size / 2));
    int32_t at = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        const int word = static_cast<uint8_t>(blob[i]) | static_cast<uint8_t>(blob[i + 1]) << 8;
        at += word & kIntervalMask;
        out.push_back({at, (word & kButtonBBit) ? HitButton::B : HitButton::A,
                       (word & kClickBit) ? HitSource::Click : HitSource::Key});
    }
    return out;
}

} // namespace tw
