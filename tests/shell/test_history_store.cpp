// The history database on real SQLite files in a scratch folder: what goes
// in comes out, and a file that cannot be used is reported and left alone.
#include "platform/history/history_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "read_only.h"
#include "test_app.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <random>

#include "analysis/history_report.h"
#include "platform/history/qt_run_history.h"

namespace tw {
// Google Test finds this printer by argument-dependent lookup in the namespace of Hit, so a failed
// comparison of hits prints each one as its button, its source and its time, e.g. "B click @0" for
// the first hit sampleRun makes, rather than raw bytes.
void PrintTo(const Hit& h, std::ostream* os)
{
    *os << (h.button == HitButton::A ? "A" : "B") << (h.source == HitSource::Key ? " key @" : " click @") << h.ms;
}
} // namespace tw

namespace {

using tw::HistoryStore;
using Problem = HistoryStore::Problem;

// Each test gets a fresh QTemporaryDir, removed with the fixture, so databases, folders and
// leftover files never carry from one test to the next.
class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startApp();
        // An ASSERT that fails in SetUp stops Google Test from running the test body, so no test
        // runs without its scratch folder.
        ASSERT_TRUE(dir.isValid());
    }
    // The default path sits in a TAPWICK subfolder that does not exist yet, so the store has to
    // make that folder itself; other names resolve inside the scratch folder.
    QString file(const QString& name = QStringLiteral("TAPWICK/history.sqlite")) const { return dir.filePath(name); }
    // Returns an empty array when the file is missing or cannot be opened, so before-and-after
    // comparisons of a file that does not exist compare two empty arrays.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        // Parent folders are made first, because tests write into subfolders such as other/ that
        // nothing has created.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed open records a fatal failure and returns from this helper without writing
        // anything.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Runs `sql` on the file through a connection of its own.
    static void exec(const QString& path, const QString& sql)
    {
        {
            // The connection and its query live in the inner block so that both are gone before
            // removeDatabase; the fixed name "raw" means two of these connections can never be
            // open at once.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

    // The names in the folder of `path`, sorted.
    static QStringList folderOf(const QString& path)
    {
        // Tests compare this list before and after, to catch -wal, -shm or journal files appearing
        // beside a database that should be left alone.
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
    }
    // A value of PRAGMA `name`, read without writing beside the file.
    static QVariant pragma(const QString& path, const QString& name)
    {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            // With immutable=1 SQLite takes no locks and makes no -wal or -shm file, so looking
            // never changes the folder; the price is that it sees only what is in the main file,
            // so callers checkpoint the log first.
            db.setDatabaseName(QStringLiteral("file:%1?mode=ro&immutable=1").arg(path));
            // QSQLITE_OPEN_URI is needed so the "file:" name and its query parameters are parsed
            // as a URI rather than taken as a file name.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("PRAGMA ") + name) && q.next())
                    value = q.value(0);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        // An invalid QVariant comes back when the open or the query fails, and toInt() on it gives
        // 0.
        return value;
    }

    QTemporaryDir dir;
};

// Builds a run with `score` hits. Every third hit, from the first, is B and the rest are A, with
// aCount and bCount tallied to match; every seventh is a click; times rise as i*61 + i%5. For
// score 4 the hits are 0 B click, 62 A key, 124 A key, 186 B key, and the counts are 2 and 2.
tw::ShotRun sampleRun(int64_t startedAt, int score)
{
    // Fields in order: start, score, A count, B count, new-best flag, hits, source. Even scores
    // are marked as a new best.
    tw::ShotRun run{startedAt, score, 0, 0, score % 2 == 0, {}, {}};
    for (int i = 0; i < score; ++i) {
        const auto button = i % 3 == 0 ? tw::HitButton::B : tw::HitButton::A;
        (button == tw::HitButton::A ? run.aCount : run.bCount) += 1;
        run.hits.push_back({i * 61 + (i % 5), button, i % 7 == 0 ? tw::HitSource::Click : tw::HitSource::Key});
    }
    // Odd scores get a source with quotes, a non-ASCII letter and commas, so storage and CSV
    // output have to carry these through unchanged.
    run.source = score % 2 == 0 ? "keyboard, mouse" : "Gamepad \"Ü\", 2nd, mouse";
    return run;
}

// Keeps the order of `runs`, so comparing the result checks both which runs came back and their
// order.
std::vector<int> scores(const std::vector<tw::StoredRun>& runs)
{
    std::vector<int> out;
    for (const auto& r : runs)
        out.push_back(r.run.score);
    return out;
}

TEST_F(HistoryStoreTest, RunsAndRacesComeBackNewestFirst)
{
    // Inserted in the order older, newer, sparse, which gives ids 1, 2 and 3. By start, sparse
    // falls between the other two, so a newest-first read has to sort by start and not by id.
    const tw::ShotRun older = sampleRun(1'700'000'000'000, 131);
    const tw::ShotRun newer = sampleRun(1'700'000'600'000, 140);
    // The longest interval a run can hold: its first and last hits.
    const tw::ShotRun sparse{
        1'700'000'300'000,
        2,
        1,
        1,
        false,
        {{0, tw::HitButton::B, tw::HitSource::Click}, {10'000, tw::HitButton::A, tw::HitSource::Key}},
        {}};
    {
        // The writer lives in its own block so it is destroyed, and its file closed, before the
        // reader opens the file.
        HistoryStore store(file());
        ASSERT_TRUE(store.append(older)) << store.message().toStdString();
        ASSERT_TRUE(store.append(newer));
        ASSERT_TRUE(store.append(sparse));
        ASSERT_TRUE(store.append(tw::TypeRace{1'700'000'100'000, 82'956}));
        ASSERT_TRUE(store.append(tw::TypeRace{1'700'000'200'000, 61'000}));
    }
    HistoryStore reader(file());
    const auto runs = reader.runs();
    ASSERT_TRUE(runs) << reader.message().toStdString();
    ASSERT_EQ(runs->size(), 3u);
    // Sorted newest start first: newer (start ...600'000), sparse (...300'000), older
    // (...000'000).
    EXPECT_EQ((*runs)[0].run, newer);
    EXPECT_EQ((*runs)[1].run, sparse);
    EXPECT_EQ((*runs)[2].run, older);
    EXPECT_LT((*runs)[2].id, (*runs)[0].id);
    // Only what came after a run already shown.
    EXPECT_EQ(scores(*reader.runs((*runs)[1].id)), std::vector<int>{});
    EXPECT_EQ(scores(*reader.runs((*runs)[2].id)), (std::vector<int>{140, 2}));

    const auto races = reader.races();
    ASSERT_TRUE(races);
    ASSERT_EQ(races->size(), 2u);
    // Races are sorted the same way, so the one started at ...200'000 comes first even though it
    // was appended second.
    EXPECT_EQ((*races)[0].race, (tw::TypeRace{1'700'000'200'000, 61'000}));
    EXPECT_EQ((*races)[1].race, (tw::TypeRace{1'700'000'100'000, 82'956}));
}

TEST_F(HistoryStoreTest, ASchemaVersionAndCompactHits)
{
    HistoryStore store(file());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000 + i * 60'000, 150)));
    // The checkpoint moves everything from the write-ahead log into the main file, so the size
    // checked below measures the stored data and not an empty shell.
    exec(file(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), HistoryStore::kSchemaVersion);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT length(hits) FROM runs LIMIT 1")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 300) << "two bytes a hit";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    // 100 runs of 150 hits: far below 2 MB for 1000.
    EXPECT_LT(QFileInfo(file()).size(), 200 * 1024);
}

TEST_F(HistoryStoreTest, NoDatabaseYetReadsEmptyAndCreatesNothing)
{
    // The file does not exist: the read still succeeds with an empty list, and the problem says
    // why there is nothing.
    HistoryStore store(file());
    const auto runs = store.runs();
    ASSERT_TRUE(runs);
    EXPECT_TRUE(runs->empty());
    EXPECT_EQ(store.problem(), Problem::Missing);
    EXPECT_EQ(store.message(), QStringLiteral("No runs recorded yet."));
    ASSERT_TRUE(store.races());
    // Not even the TAPWICK folder may appear, so reading must not create the path.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "reading made files";
}

TEST_F(HistoryStoreTest, ADamagedFileIsReportedAndLeftAsItIs)
{
    // A fixed seed makes the noise the same on every run of the test.
    std::mt19937 rng(7);
    QByteArray noise(8192, 0);
    for (char& c : noise)
        c = static_cast<char>(rng());
    write(file(), noise);
    // The same with a real database whose pages were overwritten.
    {
        HistoryStore good(file(QStringLiteral("other/history.sqlite")));
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(good.append(sampleRun(1'700'000'000'000 + i, 150)));
    }
    QByteArray broken = contents(file(QStringLiteral("other/history.sqlite")));
    ASSERT_GT(broken.size(), 8192);
    // The first 100 bytes, the SQLite file header, are kept, so the file still opens as a database
    // and only its pages are garbage, unlike the pure-noise file.
    for (int i = 100; i < broken.size(); ++i)
        broken[i] = static_cast<char>(rng());
    write(file(QStringLiteral("other/history.sqlite")), broken);

    // The same checks apply to both files: a write is refused as Damaged, the message names the
    // path and says the file was left, a fresh reader fails as well, and the bytes on disk stay as
    // they were.
    for (const QString& path : {file(), file(QStringLiteral("other/history.sqlite"))}) {
        const QByteArray before = contents(path);
        HistoryStore store(path);
        EXPECT_FALSE(store.append(sampleRun(1'700'000'000'000, 100))) << path.toStdString();
        EXPECT_EQ(store.problem(), Problem::Damaged) << store.message().toStdString();
        EXPECT_TRUE(store.message().contains(path)) << store.message().toStdString();
        EXPECT_TRUE(store.message().contains(QStringLiteral("left"))) << store.message().toStdString();
        EXPECT_FALSE(store.append(tw::TypeRace{1, 2}));
        HistoryStore reader(path);
        EXPECT_FALSE(reader.runs());
        EXPECT_EQ(reader.problem(), Problem::Damaged) << reader.message().toStdString();
        EXPECT_EQ(contents(path), before) << "the file was changed";
        // Nothing waits in a log to be copied into the file later.
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

        // The player moves the file away, as the message says; the next
        // run starts a new history, and a reader that failed reads it.
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".damaged")));
        // The log and shared-memory files of the damaged database are removed as well, so the new
        // file at this path starts with nothing left over from the old one.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        // The same store and reader objects that failed now succeed, so a Damaged result is not
        // kept for good; the path is checked again on the next call.
        ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 100))) << store.message().toStdString();
        const auto runs = reader.runs();
        ASSERT_TRUE(runs) << reader.message().toStdString();
        EXPECT_EQ(scores(*runs), std::vector<int>{100});
    }
}

TEST_F(HistoryStoreTest, UnwritableFolderIsReportedNotFatal)
{
    // Root ignores permission bits; a second CTest entry runs this unprivileged.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions are not enforced";
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0500 lets the owner list the folder and enter it but not create anything in it, so
    // neither the file nor the TAPWICK subfolder of the second path can be made.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0500), 0);
    for (const QString& path :
         {locked + QStringLiteral("/history.sqlite"), locked + QStringLiteral("/TAPWICK/h.sqlite")}) {
        HistoryStore store(path);
        EXPECT_FALSE(store.append(sampleRun(1'700'000'000'000, 100)));
        EXPECT_EQ(store.problem(), Problem::Unusable) << store.message().toStdString();
        EXPECT_TRUE(store.message().contains(path)) << store.message().toStdString();
        HistoryStore reader(path);
        // Reading a file that cannot be created is not an error: it reads as Missing, with no
        // runs.
        ASSERT_TRUE(reader.runs());
        EXPECT_EQ(reader.problem(), Problem::Missing);
    }
    // Write permission is given back so QTemporaryDir can delete the folder afterwards.
    chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST_F(HistoryStoreTest, ANewerFormatIsReadButNeverWritten)
{
    {
        HistoryStore store(file());
        ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 120)));
    }
    // The stored version is raised past what this code knows, then folded into the main file, so
    // the bytes taken next are final.
    exec(file(), QStringLiteral("PRAGMA user_version = %1").arg(HistoryStore::kSchemaVersion + 1));
    exec(file(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QByteArray before = contents(file());
    HistoryStore store(file());
    // A newer schema is never written, so the append fails, but the reader below still lists the
    // one run stored before.
    EXPECT_FALSE(store.append(sampleRun(1'700'000'100'000, 130)));
    EXPECT_EQ(store.problem(), Problem::Newer);
    EXPECT_TRUE(store.message().contains(QStringLiteral("newer version"))) << store.message().toStdString();
    EXPECT_EQ(contents(file()), before);
    HistoryStore reader(file());
    const auto runs = reader.runs();
    ASSERT_TRUE(runs) << reader.message().toStdString();
    EXPECT_EQ(scores(*runs), std::vector<int>{120});
}

TEST_F(HistoryStoreTest, OnlyARegularFileIsOpenedAndNothingWaitsOnTheRest)
{
    // SQLite would wait for ever for a writer on a FIFO.
    const QString fifo = file(QStringLiteral("fifo/history.sqlite"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fifo).absolutePath()));
    // A FIFO sits at the database path; the second case makes a directory named history.sqlite.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = file(QStringLiteral("folder/history.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder}) {
        const QStringList before = folderOf(path);
        HistoryStore store(path);
        EXPECT_FALSE(store.append(sampleRun(1'700'000'000'000, 100)));
        EXPECT_EQ(store.problem(), Problem::NotAFile) << store.message().toStdString();
        EXPECT_TRUE(store.message().contains(path)) << store.message().toStdString();
        EXPECT_TRUE(store.message().contains(QStringLiteral("not a regular file"))) << store.message().toStdString();
        HistoryStore reader(path);
        EXPECT_FALSE(reader.runs());
        EXPECT_EQ(reader.problem(), Problem::NotAFile);
        // Both cases fail as NotAFile before SQLite opens anything, so no journal files appear in
        // the folder.
        EXPECT_EQ(folderOf(path), before) << "files were made beside it";
    }
}

TEST_F(HistoryStoreTest, AnotherProgramsDatabaseIsNeverWritten)
{
    // what labels the case, setUp builds the file through its own connection, and says is text the
    // store's message must contain.
    struct Case {
        const char* what;
        QStringList setUp;
        const char* says;
    };
    // Cases: a table we do not use, the same in WAL mode, our table names under another
    // application id, and a non-zero user_version with no tables. The last differs from the
    // version-0 file that AnOlderFormatIsMigrated adopts.
    const Case cases[] = {
        {"only notes",
         {QStringLiteral("CREATE TABLE notes (text)"), QStringLiteral("INSERT INTO notes VALUES ('x')")},
         "with the tables notes"},
        {"notes in WAL mode",
         {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("CREATE TABLE notes (text)"),
          QStringLiteral("INSERT INTO notes VALUES ('x')")},
         "with the tables notes"},
        {"our tables under another program's mark",
         {QStringLiteral("PRAGMA application_id = 1234"), QStringLiteral("CREATE TABLE runs (id)"),
          QStringLiteral("CREATE TABLE races (id)")},
         "application id 0x000004d2"},
        {"a version of its own and no tables", {QStringLiteral("PRAGMA user_version = 7")}, "with the tables (none)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, so the file list compared below holds only that case's
        // files.
        const QString path = file(QStringLiteral("foreign%1/history.sqlite").arg(n++));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        for (const QString& sql : c.setUp)
            exec(path, sql);
        const QByteArray bytes = contents(path);
        const QStringList beside = folderOf(path);
        HistoryStore store(path);
        EXPECT_FALSE(store.append(sampleRun(1'700'000'000'000, 100))) << c.what;
        EXPECT_FALSE(store.append(tw::TypeRace{1, 2})) << c.what;
        EXPECT_EQ(store.problem(), Problem::Foreign) << c.what;
        EXPECT_TRUE(store.message().contains(QString::fromUtf8(c.says))) << store.message().toStdString();
        HistoryStore reader(path);
        EXPECT_FALSE(reader.runs()) << c.what;
        EXPECT_EQ(reader.problem(), Problem::Foreign) << c.what;
        // The file must be byte for byte what the other program left, even in the WAL case, where
        // opening it could otherwise fold the log in.
        EXPECT_EQ(contents(path), bytes) << c.what << ": the file was changed";
        EXPECT_EQ(folderOf(path), beside) << c.what << ": files were made beside it";
    }
}

TEST_F(HistoryStoreTest, OurFilesAreMarkedAndOnesFromBeforeTheMarkAreKept)
{
    HistoryStore store(file());
    ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 100))) << store.message().toStdString();
    exec(file(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_EQ(pragma(file(), QStringLiteral("application_id")).toInt(), HistoryStore::kApplicationId);

    // A history written before the mark existed: our tables, no mark, WAL.
    const QString old = file(QStringLiteral("old/history.sqlite"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).absolutePath()));
    exec(old, QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(old, QStringLiteral("CREATE TABLE runs (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, score INTEGER "
                             "NOT NULL, a_count INTEGER NOT NULL, b_count INTEGER NOT NULL, new_best INTEGER NOT "
                             "NULL, hits BLOB NOT NULL)"));
    exec(old, QStringLiteral("CREATE TABLE races (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, elapsed_ms "
                             "INTEGER NOT NULL)"));
    exec(old, QStringLiteral("CREATE INDEX runs_by_start ON runs (started_at)"));
    exec(old, QStringLiteral("INSERT INTO runs VALUES (1, 1600000000000, 90, 45, 45, 1, x'')"));
    exec(old, QStringLiteral("PRAGMA user_version = 1"));
    // A file from before the mark, with our tables and user_version 1 but no application id,
    // counts as ours and is read.
    HistoryStore reader(old);
    ASSERT_TRUE(reader.runs()) << reader.message().toStdString();
    EXPECT_EQ(scores(*reader.runs()), std::vector<int>{90});
    HistoryStore writer(old);
    ASSERT_TRUE(writer.append(sampleRun(1'700'000'000'000, 100))) << writer.message().toStdString();
    // The reader opened before the writer still sees the new run, because each runs() call reads
    // the file again.
    EXPECT_EQ(scores(*reader.runs()), (std::vector<int>{100, 90}));
    exec(old, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Writing to the unmarked file also gives it the mark.
    EXPECT_EQ(pragma(old, QStringLiteral("application_id")).toInt(), HistoryStore::kApplicationId);
}

TEST_F(HistoryStoreTest, AHistoryThatCanOnlyBeReadIsShownReadOnly)
{
    {
        HistoryStore store(file());
        for (int score : {100, 110, 120})
            ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000 + score, score)));
    }
    const QString folder = QFileInfo(file()).absolutePath();
    // Only history.sqlite is left, which shows the store removed its -wal and -shm files on close.
    ASSERT_EQ(folderOf(file()), QStringList{QStringLiteral("history.sqlite")}) << "closed cleanly";
    // Byte 18 of the SQLite header is the write version, and 2 means WAL; reading such a file
    // normally needs a -shm file beside it, which a read-only folder cannot hold.
    ASSERT_EQ(contents(file()).at(18), 2) << "a WAL database, as ours are";
    const ReadOnlyFolder readOnly(folder, folderOf(file()));
    // ReadOnlyFolder evaluates to false when it could not make the folder read-only, and the test
    // is then skipped rather than failed.
    if (!readOnly)
        GTEST_SKIP() << "no way to make a folder read-only here";
    const QByteArray bytes = contents(file());
    HistoryStore reader(file());
    const auto runs = reader.runs();
    ASSERT_TRUE(runs) << reader.message().toStdString();
    EXPECT_EQ(scores(*runs), (std::vector<int>{120, 110, 100}));
    EXPECT_TRUE(reader.readOnly());
    // Read-only is not a problem: problem() stays None, and the state shows in readOnly() and in
    // the message.
    EXPECT_EQ(reader.problem(), Problem::None);
    EXPECT_TRUE(reader.message().contains(QStringLiteral("can only be read"))) << reader.message().toStdString();
    HistoryStore writer(file());
    EXPECT_FALSE(writer.append(sampleRun(1'700'000'100'000, 130)));
    // The failed write left no files beside the database and changed no byte of it.
    EXPECT_EQ(folderOf(file()), QStringList{QStringLiteral("history.sqlite")});
    EXPECT_EQ(contents(file()), bytes);
}

TEST_F(HistoryStoreTest, AnOlderFormatIsMigrated)
{
    // Version 0: a database nobody has set up yet.
    exec(file(QStringLiteral("h.sqlite")), QStringLiteral("PRAGMA user_version = 0"));
    HistoryStore store(file(QStringLiteral("h.sqlite")));
    ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 120))) << store.message().toStdString();
    ASSERT_TRUE(store.runs());
    EXPECT_EQ(scores(*store.runs()), std::vector<int>{120});

    // Version 1, with a run: it gains the index of scores by date and keeps
    // the run.
    const QString v1 = file(QStringLiteral("v1.sqlite"));
    for (const char* sql :
         {"CREATE TABLE runs (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, score INTEGER NOT NULL, "
          "a_count INTEGER NOT NULL, b_count INTEGER NOT NULL, new_best INTEGER NOT NULL, hits BLOB NOT NULL)",
          "CREATE TABLE races (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, elapsed_ms INTEGER NOT NULL)",
          "CREATE INDEX runs_by_start ON runs (started_at)",
          "INSERT INTO runs VALUES (1, 1700000000000, 1, 1, 0, 1, x'0000')", "PRAGMA user_version = 1"})
        exec(v1, QString::fromUtf8(sql));
    // A version-1 file with one run: the append migrates it, and both runs are read afterwards,
    // the new one first.
    HistoryStore old(v1);
    ASSERT_TRUE(old.append(sampleRun(1'700'000'100'000, 110))) << old.message().toStdString();
    EXPECT_EQ(scores(*old.runs()), (std::vector<int>{110, 1}));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
    db.setDatabaseName(v1);
    ASSERT_TRUE(db.open());
    QSqlQuery q(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'index'"), db);
    ASSERT_TRUE(q.next());
    // After migration the only index is runs_scores, so runs_by_start was dropped rather than kept
    // beside the new one.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("runs_scores"));
    // This connection lives at test scope, so the query is finished, the connection closed and the
    // handle emptied before removeDatabase can drop it.
    q.finish();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    // The run from version 1 had no source column, so it reads back with an empty source.
    EXPECT_EQ(old.runs()->back().run.source, "") << "what played a run from before is not known";
}

TEST_F(HistoryStoreTest, AVersion2FileGainsTheSourceOfEachRun)
{
    const QString v2 = file(QStringLiteral("v2.sqlite"));
    for (const char* sql :
         {"CREATE TABLE runs (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, score INTEGER NOT NULL, "
          "a_count INTEGER NOT NULL, b_count INTEGER NOT NULL, new_best INTEGER NOT NULL, hits BLOB NOT NULL)",
          "CREATE TABLE races (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, elapsed_ms INTEGER NOT NULL)",
          "CREATE INDEX runs_scores ON runs (started_at, id, score)",
          "INSERT INTO runs VALUES (1, 1700000000000, 2, 1, 1, 1, x'00000A80')", "PRAGMA application_id = 1413566551",
          "PRAGMA user_version = 2"})
        exec(v2, QString::fromUtf8(sql));
    {
        // Read as it stands: a reader never migrates.
        HistoryStore early(v2);
        const auto runs = early.runs();
        ASSERT_TRUE(runs) << early.message().toStdString();
        ASSERT_EQ(runs->size(), 1u);
        EXPECT_EQ(runs->front().run.source, "");
        EXPECT_EQ(pragma(v2, QStringLiteral("user_version")).toInt(), 2);
    }
    const tw::ShotRun played = sampleRun(1'700'000'100'000, 111);
    {
        HistoryStore store(v2);
        ASSERT_TRUE(store.append(played)) << store.message().toStdString();
    }
    EXPECT_EQ(pragma(v2, QStringLiteral("user_version")).toInt(), 3);
    HistoryStore reader(v2);
    const auto runs = reader.runs();
    ASSERT_TRUE(runs) << reader.message().toStdString();
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ((*runs)[0].run, played);
    // The old row comes back with its hits decoded, new_best 1 as true, and an empty source.
    const tw::ShotRun before{1'700'000'000'000,
                             2,
                             1,
                             1,
                             true,
                             {{0, tw::HitButton::A, tw::HitSource::Key}, {10, tw::HitButton::B, tw::HitSource::Key}},
                             ""};
    EXPECT_EQ((*runs)[1].run, before);
}

TEST_F(HistoryStoreTest, QueriesReadInOrderAndStopWhenAsked)
{
    HistoryStore store(file());
    // (start, score): ties on the score, and starts not in the order of ids.
    const std::pair<int64_t, int> rows[] = {{3000, 120}, {1000, 130}, {2000, 120}, {4000, 110}};
    for (const auto& [at, score] : rows)
        ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000 + at * 1000, score)));
    std::vector<int> seen;
    // Runs come newest start first: id 4 (110), id 1 (120), id 3 (120). The callback returns false
    // once three are seen, and eachRun then stops.
    ASSERT_TRUE(store.eachRun([&](const tw::StoredRun& r) {
        seen.push_back(r.run.score);
        return seen.size() < 3;
    }));
    EXPECT_EQ(seen, (std::vector<int>{110, 120, 120})) << "newest first, and no further than asked";

    using Order = HistoryStore::RunOrder;
    // Ids are 1-4 in the order appended; ties go newest first either way.
    const std::tuple<Order, bool, std::vector<int64_t>> orders[] = {
        {Order::Start, false, {4, 1, 3, 2}},
        {Order::Start, true, {2, 3, 1, 4}},
        {Order::Score, false, {2, 3, 1, 4}},
        {Order::Score, true, {4, 3, 1, 2}},
    };
    for (const auto& [order, ascending, ids] : orders)
        EXPECT_EQ(store.runIds(order, ascending), ids) << static_cast<int>(order) << ascending;

    // Id 99 matches no run and is dropped without failing the call; the order of the result is not
    // checked, so the ids are sorted first.
    const auto some = store.runsWithIds({3, 99, 1});
    ASSERT_TRUE(some);
    std::vector<int64_t> ids;
    for (const auto& r : *some)
        ids.push_back(r.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 3})) << "an id no run has is left out";

    const auto summary = store.runSummary();
    ASSERT_TRUE(summary);
    // With 1000 s steps from 1'700'000'000'000 ms, the earliest start, id 2's, is
    // 1'700'001'000'000 and the latest, id 4's, is 1'700'004'000'000; the last id is 4.
    EXPECT_EQ((std::vector<int64_t>{summary->lastId, summary->firstStart, summary->lastStart}),
              (std::vector<int64_t>{4, 1'700'001'000'000, 1'700'004'000'000}));
}

TEST_F(HistoryStoreTest, AHitsBlobOfMegabytesIsReadUpToTheBound)
{
    HistoryStore store(file());
    ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 100)));
    // Another program, or a version without the bound, wrote 10 MB of hits.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE runs SET hits = ?")));
        // 10 MiB of bytes replaces the hits of every run, written through a separate connection
        // while the store stays open.
        q.addBindValue(QByteArray(10 * 1024 * 1024, '\x01'));
        ASSERT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    const auto runs = store.runs();
    ASSERT_TRUE(runs) << store.message().toStdString();
    ASSERT_EQ(runs->size(), 1u);
    // Decoding stops at kMaxRunHits hits however long the blob is.
    EXPECT_EQ(runs->front().run.hits.size(), static_cast<size_t>(tw::kMaxRunHits));
}

TEST_F(HistoryStoreTest, ScoresAreSummedUpByLocalDayWeekAndMonth)
{
    // Japan: no summer time, and nine hours from UTC, so a day by UTC
    // would put the first two runs together.
    const QByteArray savedTz = qgetenv("TZ");
    // POSIX writes zones east of UTC with a minus sign, so JST-9 is UTC+9. tzset makes the C
    // library reread TZ, which local-time conversions here depend on.
    qputenv("TZ", "JST-9");
    tzset();
    const auto local = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2023, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
    };
    HistoryStore store(file());
    // Sunday 12 November late, Monday 13 November twice, Friday 1 December.
    const std::tuple<int64_t, int> runs[] = {{local(11, 12, 23, 30), 100},
                                             {local(11, 13, 0, 30), 120},
                                             {local(11, 13, 10, 0), 90},
                                             {local(12, 1, 9, 0), 130}};
    for (const auto& [at, score] : runs)
        ASSERT_TRUE(store.append(sampleRun(at, score)));
    using Period = HistoryStore::Period;
    struct Want {
        int64_t start;
        int64_t count;
        double mean;
        int64_t bestId;
    };
    // Day: 13 November holds ids 2 and 3, mean (120+90)/2 = 105, best id 2. Weeks begin on Monday:
    // Sunday the 12th belongs to the week from the 6th, and Friday 1 December to the week from 27
    // November. November holds 3 runs, mean 310/3.
    const std::pair<Period, std::vector<Want>> rows[] = {
        {Period::Day,
         {{local(11, 12, 0, 0), 1, 100, 1}, {local(11, 13, 0, 0), 2, 105, 2}, {local(12, 1, 0, 0), 1, 130, 4}}},
        {Period::Week,
         {{local(11, 6, 0, 0), 1, 100, 1}, {local(11, 13, 0, 0), 2, 105, 2}, {local(11, 27, 0, 0), 1, 130, 4}}},
        {Period::Month, {{local(11, 1, 0, 0), 3, 310.0 / 3, 2}, {local(12, 1, 0, 0), 1, 130, 4}}},
    };
    for (const auto& [period, want] : rows) {
        const auto buckets = store.scoreBuckets(period);
        ASSERT_TRUE(buckets) << store.message().toStdString();
        ASSERT_EQ(buckets->size(), want.size()) << static_cast<int>(period);
        for (size_t i = 0; i < want.size(); ++i) {
            const auto& b = (*buckets)[i];
            EXPECT_EQ(b.start, want[i].start) << static_cast<int>(period) << " " << i;
            EXPECT_EQ(b.count, want[i].count) << static_cast<int>(period) << " " << i;
            EXPECT_DOUBLE_EQ(b.mean, want[i].mean) << static_cast<int>(period) << " " << i;
            EXPECT_EQ(b.best.id, want[i].bestId) << static_cast<int>(period) << " " << i;
        }
    }
    // The old TZ is put back, or removed if there was none, so later tests see the usual local
    // time.
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

TEST_F(HistoryStoreTest, AnImportAddsOnlyNewRunsAndAllOrNothing)
{
    HistoryStore store(file());
    const tw::ShotRun kept = sampleRun(1'700'000'000'456, 100);
    ASSERT_TRUE(store.append(kept));
    // Same run with its start cut to a whole second, as a CSV import gives it; it has to count as
    // the run already stored.
    tw::ShotRun sameSecond = kept; // as the CSV gives it: whole seconds
    sameSecond.startedAt = 1'700'000'000'000;
    tw::ShotRun otherHits = sameSecond;
    otherHits.hits.back().ms += 1;
    const tw::ShotRun fresh = sampleRun(1'700'000'100'000, 120);
    // Each call of the returned function yields the next run and std::nullopt at the end; at index
    // abortAt it sets abort and yields nothing, standing in for an import that stops partway.
    const auto feed = [](std::vector<tw::ShotRun> runs, size_t abortAt = SIZE_MAX) {
        return [runs, abortAt, i = size_t(0)](bool& abort) mutable -> std::optional<tw::ShotRun> {
            if (i == abortAt) {
                abort = true;
                return std::nullopt;
            }
            return i < runs.size() ? std::optional(runs[i++]) : std::nullopt;
        };
    };
    // sameSecond matches kept and is skipped; fresh is added; otherHits differs by one hit time
    // and is added; the second fresh duplicates one added in this same import and is skipped. So 2
    // added, 2 skipped, 3 runs stored.
    const auto count = store.importRuns(feed({sameSecond, fresh, otherHits, fresh}));
    ASSERT_TRUE(count) << store.message().toStdString();
    EXPECT_EQ(count->added, 2);
    EXPECT_EQ(count->skipped, 2);
    EXPECT_EQ(store.runs()->size(), 3u);

    // Stopped halfway: what was added before is taken back.
    EXPECT_FALSE(store.importRuns(feed({sampleRun(1'700'000'200'000, 90), sampleRun(1'700'000'300'000, 80)}, 1)));
    EXPECT_EQ(store.runs()->size(), 3u);
}

TEST_F(HistoryStoreTest, TwoWritersAtOnceKeepEveryRun)
{
    constexpr int kEach = 40;
    {
        // Both start on a file that does not exist yet.
        auto writer = [this](int base) {
            HistoryStore store(file());
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(store.append(sampleRun(1'700'000'000'000 + base + i, 100 + i % 50)))
                    << store.message().toStdString();
        };
        std::unique_ptr<QThread> a(QThread::create(writer, 0));
        std::unique_ptr<QThread> b(QThread::create(writer, 1'000'000));
        a->start();
        b->start();
        a->wait();
        b->wait();
    }
    HistoryStore reader(file());
    const auto runs = reader.runs();
    ASSERT_TRUE(runs) << reader.message().toStdString();
    EXPECT_EQ(runs->size(), 2u * kEach);
}

TEST_F(HistoryStoreTest, AFileHeldByAnotherProgramIsReportedAfterTheBusyTimeout)
{
    HistoryStore store(file());
    ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 100)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(file());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // An exclusive transaction on another connection blocks every other writer until COMMIT.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The store gives up as Busy once its busy timeout runs out, and this run is not retried
        // later.
        EXPECT_FALSE(store.append(sampleRun(1'700'000'100'000, 110)));
        EXPECT_EQ(store.problem(), Problem::Busy) << store.message().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // The same store writes again once the lock is gone; the final list is 120 and 100, without
    // the 110 that failed.
    EXPECT_TRUE(store.append(sampleRun(1'700'000'200'000, 120))) << "writes go on once the file is free";
    HistoryStore reader(file());
    EXPECT_EQ(scores(*reader.runs()), (std::vector<int>{120, 100}));
}

TEST_F(HistoryStoreTest, TheRecorderWritesOffTheDevicesThreadAndReportsTrouble)
{
    tw::QtRunHistory history(file());
    int recorded = 0;
    QStringList problems;
    QObject::connect(&history, &tw::QtRunHistory::recorded, [&] { ++recorded; });
    QObject::connect(&history, &tw::QtRunHistory::problemChanged, [&](const QString& p) { problems << p; });
    history.shotRunFinished(sampleRun(history.wallClockMs(), 100));
    history.typeRaceFinished({history.wallClockMs(), 70'000});
    history.flush();
    // Both counts are checked right after flush(), so by then both writes are done and both
    // recorded signals have been delivered.
    EXPECT_EQ(recorded, 2);
    EXPECT_TRUE(problems.isEmpty());

    // A damaged file: the run is reported lost, the file kept.
    tw::QtRunHistory broken(file(QStringLiteral("bad.sqlite")));
    // The garbage is written after the recorder is built, so the file is checked only when a run
    // is written.
    write(file(QStringLiteral("bad.sqlite")), QByteArray(4096, 'x'));
    QObject::connect(&broken, &tw::QtRunHistory::problemChanged, [&](const QString& p) { problems << p; });
    broken.shotRunFinished(sampleRun(broken.wallClockMs(), 100));
    broken.flush();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("damaged"))) << problems[0].toStdString();
    // problems is shared with the first recorder, which emitted nothing, so its one entry came
    // from broken and matches broken.problem().
    EXPECT_EQ(broken.problem(), problems[0]);
    EXPECT_EQ(contents(file(QStringLiteral("bad.sqlite"))), QByteArray(4096, 'x'));
}

// Runs the event loop until `done` or 10 s have passed.
template <typename Done> bool waitFor(Done done)
{
    QElapsedTimer t;
    t.start();
    // The event loop runs in 50 ms slices with 10 ms pauses, so queued signals and timers on this
    // thread run while waiting; done() is checked once more at the end, so success at the deadline
    // still counts.
    while (!done() && t.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

TEST_F(HistoryStoreTest, ANewBestsRunIsOnDiskWhenHandedOver)
{
    tw::QtRunHistory history(file());
    tw::ShotRun best = sampleRun(history.wallClockMs(), 120);
    best.newBest = true;
    // The reader below opens right away with no flush, so a run marked as a new best has to reach
    // the file within shotRunFinished.
    history.shotRunFinished(best); // no flush: the best is stored next
    HistoryStore reader(file());
    ASSERT_TRUE(reader.runs()) << reader.message().toStdString();
    ASSERT_EQ(reader.runs()->size(), 1u);
    EXPECT_TRUE(reader.runs()->front().run.newBest);
    // Another instance held a better best: the mark goes.
    history.lastRunNotBest();
    history.flush();
    EXPECT_FALSE(reader.runs()->front().run.newBest);
}

// Another program holding the file in an exclusive transaction.
class Holder {
public:
    explicit Holder(const QString& path)
    {
        // The name "holder" allows only one Holder at a time. held is true only when the file
        // opened and the exclusive transaction began.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(path);
        held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    void release()
    {
        // Returns when no "holder" connection exists, so an explicit release followed by the
        // destructor commits only once.
        if (!QSqlDatabase::contains(QStringLiteral("holder")))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("holder"));
            // COMMIT ends the exclusive transaction; the handle is dropped in this block before
            // removeDatabase.
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
    ~Holder() { release(); }
    bool held = false;
};

TEST_F(HistoryStoreTest, RunsThatCannotBeWrittenAreKeptToldOnceAndWrittenLater)
{
    tw::QtRunHistory history(file());
    history.shotRunFinished(sampleRun(1'700'000'000'000, 100));
    history.flush();
    // The first run was written while the file was free; from here every write meets the lock.
    Holder holder(file());
    ASSERT_TRUE(holder.held);
    QStringList problems;
    int recorded = 0;
    QObject::connect(&history, &tw::QtRunHistory::problemChanged, [&](const QString& p) { problems << p; });
    QObject::connect(&history, &tw::QtRunHistory::recorded, [&] { ++recorded; });
    testing::internal::CaptureStderr();
    history.shotRunFinished(sampleRun(1'700'000'100'000, 110));
    history.flush();
    history.typeRaceFinished({1'700'000'200'000, 70'000});
    history.shotRunFinished(sampleRun(1'700'000'300'000, 120));
    history.flush();
    const std::string told = testing::internal::GetCapturedStderr();
    // Two runs and a race were refused and all three are still held in memory, not dropped.
    EXPECT_EQ(history.unwritten(), 3u);
    // Three failures produce exactly one line on standard error, naming the file as busy.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("busy"), std::string::npos) << told;
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(history.problem().contains(QStringLiteral("kept"))) << history.problem().toStdString();

    // The other program lets go: the next try writes them all, in order.
    holder.release();
    // No further call is made after release, so the recorder must retry by itself through the
    // event loop that waitFor runs.
    ASSERT_TRUE(waitFor([&] { return history.unwritten() == 0; })) << history.problem().toStdString();
    EXPECT_TRUE(history.problem().isEmpty());
    // The last problemChanged carries an empty string, clearing the problem that was shown.
    EXPECT_EQ(problems.last(), QString());
    EXPECT_GE(recorded, 1);
    HistoryStore reader(file());
    // Held runs are written in start order, so all three read back newest first.
    EXPECT_EQ(scores(*reader.runs()), (std::vector<int>{120, 110, 100}));
    EXPECT_EQ(reader.races()->size(), 1u);
}

TEST_F(HistoryStoreTest, RunsStillUnwrittenAtExitAreKeptBesideTheHistory)
{
    {
        HistoryStore store(file());
        ASSERT_TRUE(store.append(sampleRun(1'700'000'000'000, 100)));
    }
    Holder holder(file());
    ASSERT_TRUE(holder.held);
    testing::internal::CaptureStderr();
    {
        tw::QtRunHistory history(file());
        history.shotRunFinished(sampleRun(1'700'000'100'000, 110));
        history.shotRunFinished(sampleRun(1'700'000'200'000, 120));
        history.typeRaceFinished({1'700'000'300'000, 70'000});
    } // the program ends with the file still held
    const std::string told = testing::internal::GetCapturedStderr();
    const QStringList kept = QDir(QFileInfo(file()).absolutePath())
                                 .entryList({QStringLiteral("history-unsaved-*.csv")}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2) << told;
    EXPECT_NE(told.find("2 runs and 1 TYPE races could not be recorded"), std::string::npos) << told;
    EXPECT_NE(told.find(kept[0].toStdString()), std::string::npos) << told;
    const QByteArray races = contents(QFileInfo(file()).absolutePath() + QLatin1Char('/') + kept[0]);
    const QByteArray runs = contents(QFileInfo(file()).absolutePath() + QLatin1Char('/') + kept[1]);
    // The race is written as its start and elapsed milliseconds, with a newline at the end.
    EXPECT_TRUE(races.endsWith("1700000300000,70000\n")) << races.toStdString();
    EXPECT_TRUE(runs.startsWith(QByteArray(tw::kRunsCsvHeader))) << runs.toStdString();
    // The header line plus one line for each of the two runs; sampleRun's sources hold no newline.
    EXPECT_EQ(runs.count('\n'), 3) << runs.toStdString();
    holder.release();
    HistoryStore reader(file());
    // Nothing from the CSV files was written to the database; it holds only the first run.
    EXPECT_EQ(scores(*reader.runs()), std::vector<int>{100});
}

// A folder on a disk of its own with no room left: a 256 KiB tmpfs in a
// mount namespace of this process's own (root), or else a limit on the size
// of the files this process writes (RLIMIT_FSIZE), which SQLite sees as an
// error writing instead of a full disk. `makeRoom` gives the room back.
class FullDisk {
public:
    explicit FullDisk(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray path = QFile::encodeName(folder);
        // As root: a mount namespace of its own, with mounts made private recursively so the new
        // mount does not reach outside, then a 256 KiB tmpfs over the folder. Anything else leaves
        // m_tmpfs false, and fill() uses the file-size limit instead.
        m_tmpfs = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk()
    {
        makeRoom();
        if (m_tmpfs)
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    // Fills what room is left, once the history is open.
    void fill()
    {
        if (m_tmpfs) {
            QFile filler(m_folder + QStringLiteral("/filler"));
            filler.open(QIODevice::WriteOnly);
            const QByteArray block(4096, 'f');
            // QFile buffers writes, so flush() is what shows the disk full; blocks go on until a
            // write or flush falls short.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            return;
        }
        // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, the
        // write fails instead.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        // No file may grow past the log SQLite appends to: a line on
        // standard error still has room.
        rlimit none = m_limit;
        // The cap is the log's present size, which is why fill() is called after a run has been
        // flushed: a missing log would give a cap of 0.
        none.rlim_cur = static_cast<rlim_t>(QFileInfo(m_folder + QStringLiteral("/history.sqlite-wal")).size());
        setrlimit(RLIMIT_FSIZE, &none);
        m_limited = true;
    }
    void makeRoom()
    {
        QFile::remove(m_folder + QStringLiteral("/filler"));
        // std::exchange clears the flag as it reads it, so the saved limit is restored at most
        // once, whether makeRoom comes from the test or from the destructor.
        if (std::exchange(m_limited, false))
            setrlimit(RLIMIT_FSIZE, &m_limit);
    }
    // True only for the tmpfs case, the one that fails as a full disk rather than as a write
    // error.
    bool realDisk() const { return m_tmpfs; }

private:
    QString m_folder;
    bool m_tmpfs = false;
    bool m_limited = false;
    rlimit m_limit{};
};

TEST_F(HistoryStoreTest, RunsPlayedOnAFullDiskAreWrittenOnceThereIsRoom)
{
    FullDisk disk(file(QStringLiteral("full")));
    const QString path = file(QStringLiteral("full/history.sqlite"));
    tw::QtRunHistory history(path);
    history.shotRunFinished(sampleRun(1'700'000'000'000, 100));
    // The first run is written while there is room, which also creates the log that fill() caps
    // at.
    history.flush();
    ASSERT_TRUE(history.problem().isEmpty()) << history.problem().toStdString();
    disk.fill();
    testing::internal::CaptureStderr();
    for (int i = 1; i <= 5; ++i) {
        history.shotRunFinished(sampleRun(1'700'000'000'000 + i * 60'000, 100 + i));
        history.flush();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    disk.makeRoom();
    // All five runs are held back, and the five failures are told on one line.
    EXPECT_EQ(history.unwritten(), 5u);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    // The "is full" wording is checked only on tmpfs; under the size limit SQLite reports a write
    // error instead.
    if (disk.realDisk()) {
        EXPECT_NE(told.find("is full"), std::string::npos) << told;
    }
    // After makeRoom the recorder's own retries write all five, which join the first run, newest
    // first.
    ASSERT_TRUE(waitFor([&] { return history.unwritten() == 0; })) << history.problem().toStdString();
    HistoryStore reader(path);
    ASSERT_TRUE(reader.runs()) << reader.message().toStdString();
    EXPECT_EQ(scores(*reader.runs()), (std::vector<int>{105, 104, 103, 102, 101, 100}));
}

} // namespace
