// The history window on the offscreen platform over a real database: what it
// lists and charts, how it follows a new run, CSV export, and trouble shown.
#include "platform/history/history_window.h"

#include <QAccessible>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QXYSeries>

#include <gtest/gtest.h>

#include "open_watch.h"
#include "read_only.h"
#include "test_app.h"

#include <map>
#include <memory>

#include "platform/history/qt_run_history.h"

namespace {

using tw::HitButton;
using tw::HitSource;

// One day in milliseconds, the unit every run time in these tests is kept in.
constexpr int64_t kDay = 86'400'000;
// Fixed start time in milliseconds since the epoch, so every run lands on a known instant and
// later runs are offsets of kDay from it.
constexpr int64_t kT = 1'700'000'000'000;

// A run of `a` A hits then `b` B hits, evenly over the ten seconds.
tw::ShotRun run(int64_t at, int a, int b, bool best)
{
    // The score is a + b, so run(kT, 40, 30, true) shows as 70; hits are filled in below and the
    // other members stay empty.
    tw::ShotRun r{at, a + b, a, b, best, {}, {}};
    // Hit i sits at i * 9900 / (n - 1) ms plus 0 to 2 ms of jitter, so the first is at 0 and the
    // last near 9900. For n = 90 the last hit is at 9900 + 89 % 3 = 9902 ms, inside the ten
    // seconds. max(1, n - 1) keeps a single-hit run from dividing by zero, and the first a hits
    // are A and the rest B.
    const int n = a + b;
    for (int i = 0; i < n; ++i)
        r.hits.push_back(
            {i * 9'900 / std::max(1, n - 1) + (i % 3), i < a ? HitButton::A : HitButton::B, HitSource::Key});
    return r;
}

// Each test gets its own temporary folder and database file. recorder lives for the whole test, so
// a window can be rebuilt over the same history.
class HistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before any widget is made.
        startApp();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("history.sqlite"));
        // The recorder is the writer that windows read from; runs it receives reach the file only
        // when flush() is called.
        recorder = std::make_unique<tw::QtRunHistory>(path);
    }
    // Seeds the database through a separate HistoryStore on the same file before any window opens,
    // stopping at the first append that fails.
    void store(const std::vector<tw::ShotRun>& runs)
    {
        tw::HistoryStore s(path);
        for (const auto& r : runs)
            ASSERT_TRUE(s.append(r)) << s.message().toStdString();
    }
    tw::HistoryWindow& open()
    {
        // A new window replaces any earlier one, which is destroyed here.
        window = std::make_unique<tw::HistoryWindow>(*recorder);
        window->show();
        return *window;
    }
    // Reads the text a table cell shows through the view's model, so it sees the order the view is
    // sorted in.
    QString cell(int row, int column) const
    {
        QAbstractItemModel* m = window->runTable()->model();
        return m->data(m->index(row, column)).toString();
    }
    // Reads the ten one-second bars of the first series in the seconds chart; the tests compare
    // set 0 with A counts and set 1 with B counts.
    std::vector<double> bars(int set) const
    {
        auto* series = static_cast<QStackedBarSeries*>(window->secondsChart()->series().at(0));
        std::vector<double> out;
        for (int i = 0; i < 10; ++i)
            out.push_back(series->barSets().at(set)->at(i));
        return out;
    }
    // The progress chart's series by the name its legend shows.
    QXYSeries* series(const char* name) const
    {
        // Returns nullptr when no series has that name, which is why callers ASSERT_TRUE before
        // use.
        for (QAbstractSeries* s : window->progressChart()->series()) {
            if (s->name() == QString::fromUtf8(name))
                return static_cast<QXYSeries*>(s);
        }
        return nullptr;
    }
    QXYSeries* points() const { return series("Run"); }
    QXYSeries* bestLine() const { return series("Best score"); }
    QXYSeries* chosen() const { return series("Shown above"); }
    // Clicks the chart where a data value is drawn: value to chart position, to scene, to view
    // coordinates. The press goes to the viewport because that widget, not the view, takes mouse
    // input; only a press is sent.
    void clickPoint(const QPointF& value)
    {
        QChart* chart = window->progressChart();
        const QPoint at =
            window->progressView()->mapFromScene(chart->mapToScene(chart->mapToPosition(value, points())));
        QWidget* viewport = window->progressView()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<tw::QtRunHistory> recorder;
    // Declared after recorder so it is destroyed first, since it was built from *recorder.
    std::unique_ptr<tw::HistoryWindow> window;
};

TEST_F(HistoryWindowTest, ListsEveryRunNewestFirstAndShowsTheNewest)
{
    tw::ShotRun newest = run(kT + 2 * kDay, 50, 40, false);
    // A source naming several devices, to see it shown whole under "Played with".
    newest.source = "mouse, USB Gamepad, keyboard";
    store({run(kT, 40, 30, true), run(kT + kDay, 60, 52, true), newest});
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("記録 — Tapwick Advanced 2"));
    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Played with"))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("mouse, USB Gamepad, keyboard")))
        << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    // Rows run newest first; the star marks runs flagged best, and the newest (90) is not one.
    ASSERT_EQ(window->runTable()->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("90"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("\u2605 112"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("\u2605 70"));
    EXPECT_EQ(cell(0, 0), QString::fromStdString(tw::localDateTime(kT + 2 * kDay)));
    EXPECT_EQ((std::vector<QString>{cell(0, 2), cell(0, 3), cell(0, 6)}),
              (std::vector<QString>{QStringLiteral("50"), QStringLiteral("40"), QStringLiteral("regular")}));

    // The newest run is the one shown: its hits second by second, A and B.
    ASSERT_TRUE(window->selectedRun());
    // The expected bars come from analysing the same hits the newest run was stored with.
    const tw::RunAnalysis a = tw::analyseRun(run(kT + 2 * kDay, 50, 40, false).hits);
    std::vector<double> wantA, wantB;
    for (const auto& s : a.perSecond) {
        wantA.push_back(s.a);
        wantB.push_back(s.b);
    }
    EXPECT_EQ(bars(0), wantA);
    EXPECT_EQ(bars(1), wantB);
    // With 50 A and 40 B hits spread over ten seconds, the first second holds 9 A, the last holds
    // no A and 9 B.
    EXPECT_EQ(wantA[0] + wantA[9] + wantB[9], 9 + 0 + 9) << "a sanity check of the fixture";

    // Every run a point, oldest first; the best climbs as a step line.
    ASSERT_TRUE(points());
    EXPECT_EQ(points()->count(), 3);
    ASSERT_TRUE(bestLine());
    QList<double> best;
    for (const QPointF& p : bestLine()->points())
        best << p.y();
    // Three runs give four heights: 70 held until the 112 run, then 112 carried on past the newest
    // run's 90.
    EXPECT_EQ(best, (QList<double>{70, 70, 112, 112}));
}

TEST_F(HistoryWindowTest, TableSortsAndEitherPlaceSelectsARun)
{
    store({run(kT, 40, 30, true), run(kT + kDay, 60, 52, true), run(kT + 2 * kDay, 50, 40, false)});
    open();
    // Column 1 sorts by score even though it shows a star prefix on best runs.
    window->runTable()->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(cell(0, 1), QStringLiteral("\u2605 112"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("\u2605 70"));
    window->runTable()->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(cell(0, 1), QStringLiteral("\u2605 70"));

    // A click on the oldest run's row.
    window->runTable()->setCurrentIndex(window->runTable()->model()->index(0, 0));
    // The oldest run has 70 hits over ten seconds, so its first second holds 7.
    EXPECT_EQ(bars(0)[0] + bars(1)[0], 7);
    const auto oldest = window->selectedRun();
    ASSERT_TRUE(oldest);

    // The "Shown above" series holds only the chosen run's point.
    EXPECT_EQ(chosen()->points(), QList<QPointF>{points()->at(0)}) << "the chart marks it";

    // A click on the middle point of the chart: the 112 run.
    window->resize(1000, 800);
    QApplication::processEvents();
    const QPointF middle = points()->at(1);
    clickPoint(middle);
    ASSERT_TRUE(window->selectedRun());
    EXPECT_NE(*window->selectedRun(), *oldest);
    EXPECT_EQ(chosen()->points(), QList<QPointF>{middle});
    const QModelIndex current = window->runTable()->currentIndex();
    EXPECT_EQ(current.siblingAtColumn(1).data().toString(), QStringLiteral("\u2605 112")) << "the table follows";
}

TEST_F(HistoryWindowTest, ARunRecordedWhileOpenShowsAtOnce)
{
    store({run(kT, 40, 30, true)});
    open();
    ASSERT_EQ(window->runTable()->model()->rowCount(), 1);
    // A shot run and a type race reach the recorder; nothing is written until flush, after which
    // the open window must show both without reopening.
    recorder->shotRunFinished(run(kT + kDay, 70, 61, true));
    recorder->typeRaceFinished({kT + kDay, 82'956});
    recorder->flush();
    ASSERT_EQ(window->runTable()->model()->rowCount(), 2);
    // 70 + 61 = 131, now the newest row and the current one.
    EXPECT_EQ(cell(0, 1), QStringLiteral("\u2605 131"));
    EXPECT_EQ(window->runTable()->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("\u2605 131"));
    EXPECT_EQ(points()->count(), 2);
    ASSERT_EQ(window->raceTable()->model()->rowCount(), 1);
    // 82 956 ms shows as 1:22.95: one minute, and 22.956 s cut to hundredths, not rounded to .96.
    EXPECT_EQ(window->raceTable()->model()->index(0, 1).data().toString(), QStringLiteral("1:22.95"));
}

TEST_F(HistoryWindowTest, CsvHoldsEveryRun)
{
    store({run(kT, 40, 30, true), run(kT + kDay, 3, 0, false)});
    open();
    const QString out = dir.filePath(QStringLiteral("runs.csv"));
    QString error;
    ASSERT_TRUE(window->exportCsv(out, &error)) << error.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A trailing newline after the last row leaves an empty piece at the end of the split.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // header, two runs, and the last line's end
    EXPECT_TRUE(lines[0].startsWith("started,score,a,b,"));
    // Rows follow the table's newest-first order: score 3, a 3, b 0, not best (0), then the 70 run
    // flagged best (1).
    EXPECT_TRUE(lines[1].contains(",3,3,0,0,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(",70,40,30,1,")) << lines[2].toStdString();

    // A folder that does not exist makes export fail and fill in the error text.
    EXPECT_FALSE(window->exportCsv(dir.filePath(QStringLiteral("no/such/folder/runs.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(HistoryWindowTest, AHistoryThatCanOnlyBeReadIsShownWithItsRuns)
{
    store({run(kT, 40, 30, true), run(kT + kDay, 3, 0, false), run(kT + 2 * kDay, 50, 30, true)});
    // The folder is made read-only after seeding, so the runs are on disk but cannot be added to.
    const ReadOnlyFolder readOnly(dir.path(), {QStringLiteral("history.sqlite")});
    // Some platforms or users cannot drop write access; the test is skipped there rather than
    // failing.
    if (!readOnly)
        GTEST_SKIP() << "no way to make a folder read-only here";
    open();
    EXPECT_EQ(window->runTable()->model()->rowCount(), 3);
    EXPECT_FALSE(window->banner()->isHidden());
    // The banner tells read-only apart from a file that cannot be opened at all.
    EXPECT_TRUE(window->banner()->text().contains(QStringLiteral("can only be read")))
        << window->banner()->text().toStdString();
    EXPECT_FALSE(window->banner()->text().contains(QStringLiteral("cannot be opened")))
        << window->banner()->text().toStdString();
}

TEST_F(HistoryWindowTest, SaysPlainlyWhatIsWrong)
{
    // Nothing yet.
    open();
    EXPECT_TRUE(window->banner()->isHidden());
    EXPECT_EQ(window->runTable()->model()->rowCount(), 0);
    // With no runs, a label says so instead of an empty chart standing alone.
    EXPECT_TRUE(window->findChild<QLabel*>() != nullptr);
    bool saysNone = false;
    for (const QLabel* l : window->findChildren<QLabel*>())
        saysNone |= l->text() == QStringLiteral("No runs recorded yet.");
    EXPECT_TRUE(saysNone);

    // A damaged file: reading fails and so does the next run.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2048 filler bytes overwrite the database so the file no longer reads as one.
        f.write(QByteArray(2048, '\x5a'));
    }
    // A fresh window reads the now-damaged file; it is not shown, only its banner is checked.
    window = std::make_unique<tw::HistoryWindow>(*recorder);
    EXPECT_FALSE(window->banner()->isHidden());
    EXPECT_TRUE(window->banner()->text().contains(QStringLiteral("damaged"))) << window->banner()->text().toStdString();
    recorder->shotRunFinished(run(kT, 5, 5, true));
    recorder->flush();
    // The banner counts runs held back because they could not be written, starting at 1.
    EXPECT_TRUE(window->banner()->text().startsWith(QStringLiteral("Not recorded yet: 1.")))
        << window->banner()->text().toStdString();
}

// What a screen reader says for a widget.
QString spoken(QObject* o)
{
    // Gives an empty string when the widget has no accessible interface.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

TEST_F(HistoryWindowTest, NamesAndPathsFromOutsideShowAsTheyAre)
{
    // What played a run is a controller's name, which may hold markup.
    const QString picture = dir.filePath(QStringLiteral("pad.png"));
    // A real picture file, so any rendering of the name as rich text would load it.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(picture));
    tw::ShotRun r = run(kT, 5, 5, true);
    r.source = "<img src=\"" + picture.toStdString() + "\"><h2><font color=red>PAD</font></h2>, keyboard";
    store({r});
    // Watches the picture file for opens until the end of the test.
    OpenWatch watch(picture.toStdString());
    open();
    // Grabbing paints the window, so labels lay out and draw their text now rather than later.
    window->grab();
    QStringList said;
    for (QLabel* label : window->findChildren<QLabel*>())
        said << spoken(label);
    // The name must read back exactly as stored, tags and all, which it would not if taken as
    // markup.
    EXPECT_TRUE(said.contains(QString::fromStdString(r.source))) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(watch.opened()) << "the picture a name points at was opened";

    // The banner names the file, whose path may hold markup too, and a
    // terminal's commands.
    const QString folder = QStringLiteral("<b>x\x1b]0;owned\x07");
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    const QString hostile = dir.filePath(folder + QStringLiteral("/history.sqlite"));
    {
        QFile f(hostile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, '\x5a'));
    }
    tw::QtRunHistory damaged(hostile);
    tw::HistoryWindow shown(damaged);
    shown.show();
    shown.grab();
    ASSERT_FALSE(shown.banner()->isHidden());
    EXPECT_TRUE(spoken(shown.banner()).contains(hostile)) << spoken(shown.banner()).toStdString();

    // Standard error says so with the path escaped.
    testing::internal::CaptureStderr();
    // A failed write on the damaged file is reported on standard error.
    damaged.shotRunFinished(run(kT, 5, 5, false));
    damaged.flush();
    const std::string told = testing::internal::GetCapturedStderr();
    // The control bytes appear as escaped text, and no raw escape byte reaches the output.
    EXPECT_NE(told.find("<b>x\\x1b]0;owned\\x07/history.sqlite"), std::string::npos) << told;
    EXPECT_EQ(told.find('\x1b'), std::string::npos) << told;
    EXPECT_TRUE(spoken(shown.banner()).startsWith(QStringLiteral("Not recorded yet: 1.")))
        << spoken(shown.banner()).toStdString();
}

TEST_F(HistoryWindowTest, YearsOfRunsAreChartedByTheWeekAndReadAsShown)
{
    // 1500 runs, one every six hours for a year and more: too many for a
    // point each, a span for weeks.
    constexpr int kRuns = 1500;
    // Six hours apart: 1500 runs span 375 days.
    const auto at = [](int i) { return kT + int64_t{i} * 6 * 3'600'000; };
    {
        tw::HistoryStore s(path);
        int i = 0;
        // Runs go in through one import that pulls them until the callback returns nullopt; the
        // flag argument is left untouched.
        ASSERT_TRUE(s.importRuns([&](bool&) -> std::optional<tw::ShotRun> {
            if (i == kRuns)
                return std::nullopt;
            const int n = i++;
            // Totals are 30 + (n * 7) % 37 hits, so they range from 30 to 66.
            return run(at(n), 20 + (n * 7) % 37, 10, false);
        }));
    }
    open();
    ASSERT_EQ(window->runTable()->model()->rowCount(), kRuns);
    // The first and last rows hold the newest and oldest times, so every row is read, not just the
    // first page.
    EXPECT_EQ(cell(kRuns - 1, 0), QString::fromStdString(tw::localDateTime(at(0)))) << "the oldest, read when shown";
    EXPECT_EQ(cell(0, 0), QString::fromStdString(tw::localDateTime(at(kRuns - 1))));

    // Each local week (from Monday) that has runs: its best run as a point.
    std::map<QDate, int> best;
    for (int i = 0; i < kRuns; ++i) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(at(i)).date();
        // dayOfWeek is 1 for Monday to 7 for Sunday; a Wednesday (3) moves back 2 days to its
        // Monday. The map keeps weeks in date order, matching the chart's oldest-first points.
        int& b = best[day.addDays(1 - day.dayOfWeek())];
        b = std::max(b, 30 + (i * 7) % 37);
    }
    QXYSeries* weeks = series("Best run of the week");
    ASSERT_TRUE(weeks);
    ASSERT_EQ(weeks->count(), static_cast<int>(best.size()));
    auto week = best.begin();
    for (int i = 0; i < weeks->count(); ++i, ++week)
        EXPECT_EQ(weeks->at(i).y(), week->second) << week->first.toString().toStdString();
    QXYSeries* means = series("Mean of the week");
    ASSERT_TRUE(means);
    EXPECT_TRUE(means->isVisible());
    EXPECT_EQ(means->count(), weeks->count());
    // The best line ends at 66, the highest total any run reaches.
    EXPECT_EQ(bestLine()->points().back().y(), 66);
    const auto* x = static_cast<QDateTimeAxis*>(window->progressChart()->axes(Qt::Horizontal).at(0));
    EXPECT_EQ(x->format(), QStringLiteral("MMM yyyy"));

    // Sorted by a figure the hits give: the peaks come in order.
    window->runTable()->sortByColumn(4, Qt::DescendingOrder);
    ASSERT_EQ(window->runTable()->model()->rowCount(), kRuns);
    // Every 97th row is checked against the row above, a sample across all 1500.
    for (int row = 1; row < kRuns; row += 97)
        EXPECT_GE(cell(row - 1, 4).toInt(), cell(row, 4).toInt()) << row;
    // 66 hits over ten seconds is 6.6 a second, so no second holds more than 7.
    EXPECT_EQ(cell(0, 4).toInt(), 7) << "66 hits in ten seconds: at most 7 in one";
}

TEST_F(HistoryWindowTest, EscClosesAndThePaletteIsFollowed)
{
    store({run(kT, 40, 30, true)});
    open();
    QPalette dark = window->palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 34));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // Setting a palette on the window must restyle the charts, whose colours are drawn apart from
    // widget styling.
    window->setPalette(dark);
    EXPECT_EQ(window->progressChart()->backgroundBrush().color(), QColor(30, 30, 34));
    EXPECT_EQ(window->secondsChart()->titleBrush().color(), QColor(230, 230, 230));

    EXPECT_TRUE(window->isVisible());
    // Esc is sent to the table, not the window, to show it closes the window from a child with
    // focus.
    window->runTable()->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window->runTable(), &esc);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
