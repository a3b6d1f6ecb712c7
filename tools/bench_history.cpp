// The history figures of tapwick-bench, in a file of their own because they
// need Qt, whose headers do not mix with Xlib's macros.
#include "bench_history.h"
#include "bench_report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "platform/history/history_module.h"
#include "platform/history/history_store.h"
#include "platform/history/qt_run_history.h"

namespace tw::bench {
namespace {

// The figure of a value Qt has formatted.
void report(const char* what, const QString& value, const char* target, bool ok)
{
    tw::bench::report(what, value.toStdString(), target, ok);
}

// A run as a hand plays it at about `hitsPerSecond`.
ShotRun humanRun(std::mt19937& rng, int64_t startedAt, double hitsPerSecond)
{
    // Two fingers in turn, each tap a little early or late, tiring towards
    // the end of the ten seconds.
    std::normal_distribution<double> jitter(0, 0.12);
    ShotRun run;
    run.startedAt = startedAt;
    double t = 0;
    int i = 0;
    while (t <= 10'000) {
        const auto button = i % 2 ? HitButton::B : HitButton::A;
        run.hits.push_back({static_cast<int32_t>(t), button, HitSource::Key});
        (button == HitButton::A ? run.aCount : run.bCount) += 1;
        const double rate = hitsPerSecond * (1.0 - 0.15 * t / 10'000);
        t += std::max(20.0, 1000.0 / rate * (1 + jitter(rng)));
        ++i;
    }
    run.score = static_cast<int>(run.hits.size());
    return run;
}

// A figure of /proc/self/status in kB, such as VmRSS.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    }
    return -1;
}

std::string benchPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    return buf;
}

std::string besideBench(const char* name)
{
    const std::string self = benchPath();
    return self.substr(0, self.rfind('/') + 1) + name;
}

// Runs `args` with XDG_DATA_HOME at `data`, its output thrown away: the
// wall time in ms and the peak memory in kB.
std::pair<double, long> runMeasured(const std::vector<std::string>& args, const QString& data)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", QFile::encodeName(data).constData(), 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, usage.ru_maxrss};
    return {took, usage.ru_maxrss};
}

// A history folder of its own for the program: $XDG_DATA_HOME/TAPWICK.
QString dataFolder(const QTemporaryDir& dir, const QString& name)
{
    const QString data = dir.filePath(name);
    QDir().mkpath(data + QStringLiteral("/TAPWICK"));
    return data;
}

QString historyIn(const QString& data)
{
    return data + QStringLiteral("/TAPWICK/history.sqlite");
}

} // namespace

void makeYears(const QString& path, int days, int perDay, int64_t lastStart)
{
    std::mt19937 rng(42);
    std::normal_distribution<double> form(0, 0.6);
    std::uniform_int_distribution<int> evening(0, 3 * 3600);
    HistoryStore store(path);
    constexpr int64_t kDay = 86'400'000;
    // A session each evening, a run every 40 s or so.
    const int64_t firstDay = lastStart - static_cast<int64_t>(days - 1) * kDay;
    int day = 0, inDay = 0, made = 0;
    int64_t at = 0;
    int best = 0;
    const int total = days * perDay;
    const auto count = store.importRuns([&](bool&) -> std::optional<ShotRun> {
        if (made == total)
            return std::nullopt;
        if (inDay == 0)
            at = firstDay + static_cast<int64_t>(day) * kDay + evening(rng) * 1000LL;
        const double skill = 10.5 + 5.0 * made / std::max(1, total - 1) + form(rng);
        ShotRun run = humanRun(rng, at, skill);
        run.newBest = run.score > best;
        best = std::max(best, run.score);
        at += 40'000 + (made % 7) * 1000;
        ++made;
        if (++inDay == perDay) {
            inDay = 0;
            ++day;
        }
        return run;
    });
    if (!count)
        std::fprintf(stderr, "tapwick-bench: %s\n", qPrintable(store.message()));
}

int openWindowOnce(int argc, char** argv, const QString& path)
{
    QApplication app(argc, argv);
    // What the program holds before 記録 is chosen: an application on its
    // display, the module not loaded yet.
    const long before = statusKb("VmRSS");
    HistoryModule module;
    QtRunHistory history(path);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> window(module.createWindow(history));
    if (!window)
        return 1;
    if (qEnvironmentVariableIsSet("TAPWICK_BENCH_PHASES"))
        std::fprintf(stderr, "created %.1f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    window->show();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    window->repaint(); // everything drawn, charts and table included
    const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("%.1f %ld %ld\n", took, before, statusKb("VmRSS"));
    return 0;
}

void makeHistory(const QString& path, int runs, int64_t lastStart)
{
    std::mt19937 rng(42);
    std::normal_distribution<double> form(0, 0.6);
    HistoryStore store(path);
    int best = 0;
    for (int i = 0; i < runs; ++i) {
        // A player getting better over the months, with good and bad days.
        const double skill = 10.5 + 5.0 * i / std::max(1, runs - 1) + form(rng);
        const int64_t at = lastStart - static_cast<int64_t>(runs - 1 - i) * 37 * 60'000;
        ShotRun run = humanRun(rng, at, skill);
        run.newBest = run.score > best;
        best = std::max(best, run.score);
        if (!store.append(run)) {
            std::fprintf(stderr, "tapwick-bench: %s\n", qPrintable(store.message()));
            return;
        }
    }
}

namespace {

// Years of play against a few days: the window, --history and its CSV,
// each in processes of their own so that one's memory is not the other's.
void benchYears(const std::string& display)
{
    QTemporaryDir dir;
    const QString small = dataFolder(dir, QStringLiteral("small"));
    const QString years = dataFolder(dir, QStringLiteral("years"));
    const int64_t last = 1'700'000'000'000;
    makeYears(historyIn(small), 2, 50, last);
    QElapsedTimer made;
    made.start();
    makeYears(historyIn(years), 2000, 50, last); // 100 000 runs, five and a half years
    std::printf("(100 000 runs written in one transaction in %.1f s, %.1f MB)\n",
                static_cast<double>(made.elapsed()) / 1000,
                static_cast<double>(QFileInfo(historyIn(years)).size()) / 1024 / 1024);

    // The window: open and painted, and what the process grew by.
    struct Opened {
        double ms = -1;
        double grewMb = -1;
    };
    const auto open = [&](const QString& data) {
        std::vector<double> ms, grew;
        for (int i = 0; i < 5; ++i) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            child.setProcessEnvironment(env);
            child.start(QString::fromStdString(benchPath()),
                        {QStringLiteral("--open-history-window"), historyIn(data)});
            child.waitForFinished(60'000);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitCode() != 0 || figures.size() != 3)
                continue;
            ms.push_back(figures[0].toDouble());
            grew.push_back((figures[2].toDouble() - figures[1].toDouble()) / 1024);
        }
        return Opened{medianOf(ms), medianOf(grew)};
    };
    const Opened few = open(small), many = open(years);
    report("history window with 100 runs, open and painted, median of 5",
           QStringLiteral("%1 ms, the process grows by %2 MB").arg(few.ms, 0, 'f', 0).arg(few.grewMb, 0, 'f', 1),
           "the measure for 100 000 runs", few.ms > 0);
    report(
        "history window with 100 000 runs, open and painted, median of 5",
        QStringLiteral("%1 ms, %2 x the time with 100 runs").arg(many.ms, 0, 'f', 0).arg(many.ms / few.ms, 0, 'f', 2),
        "<= 3 x", many.ms > 0 && many.ms <= 3 * few.ms);
    report("history window with 100 000 runs, the process grows by",
           QStringLiteral("%1 MB, %2 MB more than with 100 runs")
               .arg(many.grewMb, 0, 'f', 1)
               .arg(many.grewMb - few.grewMb, 0, 'f', 1),
           "<= 40 MB more", many.grewMb >= 0 && many.grewMb - few.grewMb <= 40);

    // The command line, table and CSV.
    const std::string program = besideBench("tapwick");
    for (const char* option : {"--history", "--history=csv"}) {
        std::vector<double> fewMs, manyMs;
        long fewPeak = 0, manyPeak = 0;
        for (int i = 0; i < 3; ++i) {
            const auto [a, aPeak] = runMeasured({program, option}, small);
            const auto [b, bPeak] = runMeasured({program, option}, years);
            fewMs.push_back(a);
            manyMs.push_back(b);
            fewPeak = std::max(fewPeak, aPeak);
            manyPeak = std::max(manyPeak, bPeak);
        }
        const double ratio = static_cast<double>(manyPeak) / static_cast<double>(fewPeak);
        const std::string what = std::string("tapwick ") + option + " with 100 000 runs, median of 3";
        report(what.c_str(),
               QStringLiteral("%1 ms (%2 ms with 100), peak memory %3 MB (%4 MB with 100, %5 x)")
                   .arg(medianOf(manyMs), 0, 'f', 0)
                   .arg(medianOf(fewMs), 0, 'f', 0)
                   .arg(static_cast<double>(manyPeak) / 1024, 0, 'f', 1)
                   .arg(static_cast<double>(fewPeak) / 1024, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2),
               "peak <= 1.5 x that with 100 runs", medianOf(manyMs) > 0 && ratio <= 1.5);
    }

    // One run whose hits someone made 20 MB long.
    const QString huge = dataFolder(dir, QStringLiteral("huge"));
    makeYears(historyIn(huge), 1, 1, last);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-huge"));
        db.setDatabaseName(historyIn(huge));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE runs SET hits = ?"));
        q.addBindValue(QByteArray(20 * 1024 * 1024, '\x01'));
        q.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-huge"));
    std::vector<double> hugeMs;
    long hugePeak = 0;
    for (int i = 0; i < 3; ++i) {
        const auto [ms, peak] = runMeasured({program, "--history=csv"}, huge);
        hugeMs.push_back(ms);
        hugePeak = std::max(hugePeak, peak);
    }
    report("tapwick --history=csv of one run with 20 MB of hits, median of 3",
           QStringLiteral("%1 ms, peak memory %2 MB")
               .arg(medianOf(hugeMs), 0, 'f', 0)
               .arg(static_cast<double>(hugePeak) / 1024, 0, 'f', 1),
           "<= 500 ms: the blob read once, only its bound of hits decoded",
           medianOf(hugeMs) > 0 && medianOf(hugeMs) <= 500);
}

} // namespace

void benchHistory(int argc, char** argv, const std::string& display)
{
    qputenv("DISPLAY", QByteArray::fromStdString(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The window's libraries write caches and may start a session bus: keep
    // all of it in the scratch folder, and give them no bus to start.
    QTemporaryDir dir;
    const QByteArray scratch = QFile::encodeName(dir.path());
    qputenv("HOME", scratch);
    qputenv("XDG_CACHE_HOME", scratch);
    qputenv("XDG_RUNTIME_DIR", scratch);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + scratch + "/no-bus");
    QApplication app(argc, argv);
    benchYears(display);
    std::mt19937 rng(7);

    // End of a run to its committed row, through the recorder the program
    // uses: the device's thread only hands the run over.
    {
        QtRunHistory history(dir.filePath(QStringLiteral("commit.sqlite")));
        std::vector<double> committed, handover;
        QElapsedTimer clock;
        QObject::connect(&history, &QtRunHistory::recorded,
                         [&] { committed.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6); });
        for (int i = 0; i < 31; ++i) {
            const ShotRun run = humanRun(rng, history.wallClockMs(), 14);
            clock.start();
            history.shotRunFinished(run);
            handover.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            while (committed.size() < static_cast<size_t>(i + 1) && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        const double m = medianOf(committed);
        report("run end to committed row, median of 31", QStringLiteral("%1 ms").arg(m, 0, 'f', 1), "<= 20 ms",
               m <= 20);
        const double worst = *std::max_element(handover.begin(), handover.end());
        report("device thread held by the hand-over, worst of 31", QStringLiteral("%1 ms").arg(worst, 0, 'f', 3),
               "< 1 ms, so no timer is late", worst < 1);
    }

    // Ten thousand runs: the file, and the window over them.
    const QString big = dir.filePath(QStringLiteral("big.sqlite"));
    // Closing the last connection folds the write-ahead log into the file.
    makeHistory(big, 10'000, 1'700'000'000'000);
    const double perThousand = static_cast<double>(QFileInfo(big).size()) / 10 / 1024 / 1024;
    report("database per 1000 runs", QStringLiteral("%1 MB").arg(perThousand, 0, 'f', 2), "<= 2 MB", perThousand <= 2);

    // Through the module, as the program opens it: the first time loads the
    // module and Qt Charts with it.
    HistoryModule module;
    std::vector<double> opened;
    for (int i = 0; i < 6; ++i) {
        QtRunHistory history(big);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QWidget> window(module.createWindow(history));
        if (!window) {
            report("history window with 10 000 runs", module.error(), "opens", false);
            return;
        }
        window->show();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        window->repaint(); // everything drawn, charts included
        opened.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        const auto* runs = window->findChild<QTableView*>(QStringLiteral("runs"));
        const int shown = runs ? runs->model()->rowCount() : -1;
        if (shown != 10'000)
            std::fprintf(stderr, "tapwick-bench: the window shows %d runs\n", shown);
    }
    report("history window with 10 000 runs, first open, module loaded",
           QStringLiteral("%1 ms").arg(opened.front(), 0, 'f', 0), "<= 300 ms", opened.front() <= 300);
    const double m = medianOf({opened.begin() + 1, opened.end()});
    report("history window with 10 000 runs, open and painted again, median of 5",
           QStringLiteral("%1 ms").arg(m, 0, 'f', 0), "<= 300 ms", m <= 300);
}

} // namespace tw::bench
