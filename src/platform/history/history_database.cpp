#include "platform/history/history_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/history/history_schema.h"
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

HistoryDatabase::HistoryDatabase(QString path) : m_path(std::move(path)), m_connection(connectionName()) {}

HistoryDatabase::~HistoryDatabase()
{
    if (QSqlDatabase::contains(m_connection)) {
        connection().close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool HistoryDatabase::succeed()
{
    m_problem = Problem::None;
    m_message.clear();
    if (m_readOnly)
        m_message = tr("The history file %1 can only be read: its runs are shown, and new runs cannot be recorded "
                       "into it.")
                        .arg(QDir::toNativeSeparators(m_path));
    return true;
}

bool HistoryDatabase::fail(Problem problem, const QString& detail)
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
                        .arg(history_schema::kVersion);
        break;
    case Problem::Failed: m_message = tr("The history file %1 could not be used (%2).").arg(file, detail); break;
    }
    return false;
}

bool HistoryDatabase::failWith(const QSqlError& error)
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

HistoryDatabase::Found HistoryDatabase::inspect()
{
    using namespace history_schema;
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
    const auto version = static_cast<int>(word(kUserVersionAt));
    if (!ours(id, *tables, version)) {
        fail(Problem::Foreign, foreign(0, *tables));
        return Found::Refused;
    }
    // Nothing in it, not even a version: nobody's data.
    return tables->isEmpty() ? Found::Empty : Found::Ours;
}

QString HistoryDatabase::foreign(int32_t id, const QStringList& tables)
{
    if (id != 0)
        return tr("an SQLite database of another program (application id 0x%1)")
            .arg(QString::number(static_cast<uint32_t>(id), 16).rightJustified(8, QLatin1Char('0')));
    return tr("an SQLite database of another program, with the tables %1")
        .arg(tables.isEmpty() ? tr("(none)") : tables.join(QStringLiteral(", ")));
}

std::optional<QStringList> HistoryDatabase::tablesOf()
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

bool HistoryDatabase::openForWriting()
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
    if (!prepareForWriting()) {
        close();
        return false;
    }
    return true;
}

bool HistoryDatabase::prepareForWriting()
{
    using namespace history_schema;
    QSqlQuery q(connection());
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
    const int version = q.value(0).toInt();
    QStringList tables;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return failWith(rollBack());
    while (q.next())
        tables.append(q.value(0).toString());
    if (!ours(id, tables, version)) {
        q.exec(QStringLiteral("ROLLBACK"));
        return fail(Problem::Foreign, foreign(id, tables));
    }
    if (version > kVersion) {
        q.exec(QStringLiteral("ROLLBACK"));
        return fail(Problem::Newer, QString::number(version));
    }
    if (const std::optional<QSqlError> error = migrate(q, version)) {
        q.exec(QStringLiteral("ROLLBACK"));
        return failWith(*error);
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion)) ||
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

bool HistoryDatabase::openForReading()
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

std::optional<int> HistoryDatabase::version()
{
    if (!openForReading())
        return std::nullopt;
    QSqlQuery q(connection());
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        return q.value(0).toInt();
    return std::nullopt;
}

void HistoryDatabase::close()
{
    connection().close();
    m_open = false;
}

bool HistoryDatabase::openConnection(const QString& parameters)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? connection()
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

} // namespace tw
