// The history figures of tapwick-bench, in a file of their own because they
// need Qt, whose headers do not mix with Xlib's macros.
#include "bench_history.h"
#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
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

} // namespace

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
