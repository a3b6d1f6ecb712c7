/*
 * A top-level window over the recorder's history file, read through a store of its own: a bar
 * chart of the chosen run's hits per second beside its figures, a chart of the scores over time,
 * and tables of runs and races. refresh() runs at the start and on each recorded run; it reads
 * only the races newer than those it has seen, reloads the run table when there is a newer run,
 * redraws the progress chart and then chooses the newest run. A run picked in the table or by a
 * click on the chart goes through selectRun(), which keeps both in step. The CSV button streams
 * the runs into a file, and the file ends with the entry the program looks up when it loads this
 * module.
 */
#include "platform/history/history_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/history/history_module.h"
#include "platform/history/qt_run_history.h"
#include "platform/version.h"

namespace tw {

namespace {

// The two buttons keep their colours everywhere: the amber of the device's
// trim for A, a clear blue for B; both read on light and dark palettes.
const QColor kColorA(0xE0, 0x9A, 0x00);
const QColor kColorB(0x2F, 0x7F, 0xC8);
// The chosen run's marker, apart from the colours of both buttons.
const QColor kColorSelected(0xD0, 0x34, 0x2C);

QString dateText(int64_t ms)
{
    return QString::fromStdString(localDateTime(ms));
}

QString number(double v, int decimals)
{
    // Fixed-point with the given decimals: number(123.456, 1) gives "123.5".
    return QString::number(v, 'f', decimals);
}

// A round marker drawn once and stamped for every point: thousands of runs
// paint as fast as a handful.
QImage marker(const QColor& fill, const QColor& ring, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Transparent first, so the corners outside the circle show the chart behind them.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid ring colour, as the plain run markers pass, draws no outline at all.
    p.setPen(ring.isValid() ? QPen(ring, 2) : Qt::NoPen);
    p.setBrush(fill);
    // Inset by one pixel so the antialiased edge and a 2-pixel ring stay inside the image.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return img;
}

// A y axis from `bottom` (rounded down) to `top` (rounded up) with
// whole-number ticks.
void fitCountAxis(QValueAxis* axis, int top, int bottom = 0)
{
    // At most about seven steps, so the labels keep their room in a small window.
    const int span = top - bottom;
    // The first step whose seven steps cover the span: a span of 23 tries 1 (7), 2 (14) and 5
    // (35), and takes 5; beyond 7000 the step stays 1000.
    int step = 1;
    for (const int s : {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000}) {
        step = s;
        if (span <= 7 * s)
            break;
    }
    // The top rounded up to a whole step, and never below one step: 23 with a step of 5 gives 25,
    // and 0 with a step of 1 gives 1.
    const int max = std::max(step, (top + step - 1) / step * step);
    // The bottom rounded down to a whole step and kept at 0 or above: 72 with a step of 10 gives
    // 70.
    const int min = std::max(0, bottom / step * step);
    axis->setRange(min, max);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, so the ticks fall on multiples of the step whatever the bottom is.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

// What played a run, in the player's words: the keyboard and the mouse are
// stored as English words and put into the language here; a controller
// keeps its own name.
QString sourceText(const std::string& source)
{
    // The schema's default for runs stored before their source was known.
    if (source.empty())
        return HistoryWindow::tr("not recorded");
    // A source can list several devices joined by ", "; only parts that match the keyboard or
    // mouse words are translated, the rest keep their names.
    QStringList parts = QString::fromStdString(source).split(QStringLiteral(", "));
    for (QString& part : parts) {
        if (part == QLatin1String(kKeyboardSource))
            part = HistoryWindow::tr("keyboard");
        else if (part == QLatin1String(kMouseSource))
            part = HistoryWindow::tr("mouse");
    }
    return parts.join(QStringLiteral(", "));
}

using Col = RunTableModel::Column;
// The race items carry their raw numbers under this role, so the table sorts by time values rather
// than by their text.
constexpr int kSortRole = Qt::UserRole;
constexpr int kIdRole = RunTableModel::kIdRole;

// 24 × 60 × 60 × 1000 milliseconds.
constexpr int64_t kDayMs = 86'400'000;

} // namespace

// Qt::Window makes it a window of its own even when a parent is given; the store is a second one
// over the recorder's path.
HistoryWindow::HistoryWindow(QtRunHistory& recorder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_recorder(recorder), m_store(recorder.path())
{
    setWindowTitle(QStringLiteral("記録 — Tapwick Advanced 2"));
    setObjectName(QStringLiteral("HistoryWindow"));
    // Room for three charts' worth of detail, but never more than the screen.
    QSize size(1040, 860);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 0.92);
    resize(size);

    auto* layout = new QVBoxLayout(this);
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setTextFormat(Qt::PlainText); // paths and SQLite's words
    m_banner->setWordWrap(true);
    m_banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_banner->setMargin(8);
    m_banner->hide();
    layout->addWidget(m_banner);

    auto* top = new QHBoxLayout;
    buildSecondsChart();
    top->addWidget(m_secondsView, 3);

    auto* stats = new QGridLayout;
    stats->setVerticalSpacing(6);
    m_runTitle = new QLabel(this);
    m_score = new QLabel(this);
    QFont big = m_score->font();
    // The score at three times the usual size, bold, so it reads at a glance.
    big.setPointSizeF(big.pointSizeF() * 3);
    big.setBold(true);
    m_score->setFont(big);
    m_newBest = new QLabel(tr("★ new best"), this);
    QFont bold = m_newBest->font();
    bold.setBold(true);
    m_newBest->setFont(bold);
    m_buttons = new QLabel(this);
    m_peak = new QLabel(this);
    m_mean = new QLabel(this);
    m_fastest = new QLabel(this);
    m_consistency = new QLabel(this);
    m_consistency->setToolTip(tr("How much the gaps between hits vary: the lower, the steadier"));
    m_flags = new QLabel(this);
    m_flags->setWordWrap(true);
    m_source = new QLabel(this);
    m_source->setTextFormat(Qt::PlainText); // controllers' names
    m_source->setWordWrap(true);
    // Grid rows counted as they are filled: the title, the score line and the buttons span both
    // columns, then each figure takes a caption in column 0 and its value in column 1.
    int r = 0;
    stats->addWidget(m_runTitle, r++, 0, 1, 2);
    auto* scoreLine = new QHBoxLayout;
    scoreLine->addWidget(m_score);
    scoreLine->addWidget(m_newBest, 0, Qt::AlignBottom);
    scoreLine->addStretch();
    stats->addLayout(scoreLine, r++, 0, 1, 2);
    stats->addWidget(m_buttons, r++, 0, 1, 2);
    const std::pair<QString, QLabel*> figures[] = {{tr("Peak"), m_peak},           {tr("Mean gap"), m_mean},
                                                   {tr("Fastest gap"), m_fastest}, {tr("Consistency"), m_consistency},
                                                   {tr("Flags"), m_flags},         {tr("Played with"), m_source}};
    for (const auto& [name, label] : figures) {
        auto* caption = new QLabel(name, this);
        // Captions in the palette's dimmer placeholder colour, so the values stand out.
        caption->setForegroundRole(QPalette::PlaceholderText);
        stats->addWidget(caption, r, 0, Qt::AlignTop);
        stats->addWidget(label, r++, 1, Qt::AlignTop);
    }
    // The empty row after the last figure takes the spare height, keeping the figures at the top.
    stats->setRowStretch(r, 1);
    stats->setColumnStretch(1, 1);
    top->addLayout(stats, 2);
    // The charts' row and the progress chart share the height 4 to 4, with 3 for the tables below.
    layout->addLayout(top, 4);

    buildProgressChart();
    layout->addWidget(m_progressView, 4);

    buildTables();
    layout->addWidget(m_tabs, 3);

    auto* bottom = new QHBoxLayout;
    auto* hint = new QLabel(tr("Click a run in the table or a point in the chart to look at it."), this);
    hint->setForegroundRole(QPalette::PlaceholderText);
    bottom->addWidget(hint, 1);
    m_csvButton = new QPushButton(tr("CSV…"), this);
    m_csvButton->setToolTip(tr("Save every run, with its hit times, as a CSV file"));
    connect(m_csvButton, &QPushButton::clicked, this, &HistoryWindow::chooseCsvFile);
    bottom->addWidget(m_csvButton);
    layout->addLayout(bottom);

    // Each recorded run redraws the window; a change in the recorder's problem updates the banner
    // alone.
    connect(&m_recorder, &QtRunHistory::recorded, this, &HistoryWindow::refresh);
    connect(&m_recorder, &QtRunHistory::problemChanged, this, &HistoryWindow::showProblem);

    // After every chart and label exists, since applyPalette() styles both charts and the banner.
    applyPalette();
    refresh();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildSecondsChart()
{
    m_secondsChart = new QChart;
    m_secondsChart->setTitle(tr("Hits in each second"));
    m_secondsChart->setAnimationOptions(QChart::NoAnimation);
    m_secondsChart->legend()->setAlignment(Qt::AlignTop);
    m_secondsChart->setMargins(QMargins(4, 4, 4, 4));
    auto* series = new QStackedBarSeries;
    m_setA = new QBarSet(tr("A button"));
    m_setB = new QBarSet(tr("B button"));
    m_setA->setColor(kColorA);
    m_setB->setColor(kColorB);
    m_setA->setBorderColor(kColorA);
    m_setB->setBorderColor(kColorB);
    // Ten bars for the ten seconds of a run; showRun() replaces them by index and never adds any.
    for (int i = 0; i < 10; ++i) {
        m_setA->append(0);
        m_setB->append(0);
    }
    series->append(m_setA);
    series->append(m_setB);
    series->setBarWidth(0.7);
    m_secondsChart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    for (int i = 1; i <= 10; ++i)
        x->append(QString::number(i));
    m_secondsY = new QValueAxis;
    // An empty run still shows an axis up to 10.
    fitCountAxis(m_secondsY, 10);
    m_secondsChart->addAxis(x, Qt::AlignBottom);
    m_secondsChart->addAxis(m_secondsY, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(m_secondsY);
    m_secondsView = new QChartView(m_secondsChart, this);
    m_secondsView->setRenderHint(QPainter::Antialiasing);
    m_secondsView->setMinimumHeight(240);
}

void HistoryWindow::buildProgressChart()
{
    m_progressChart = new QChart;
    m_progressChart->setTitle(tr("Every run's score, and the best so far"));
    m_progressChart->setAnimationOptions(QChart::NoAnimation);
    m_progressChart->legend()->setAlignment(Qt::AlignTop);
    m_progressChart->setMargins(QMargins(4, 4, 4, 4));
    m_best = new QLineSeries;
    m_best->setName(tr("Best score"));
    m_best->setPen(QPen(kColorA, 2.5));
    // The runs as markers on an invisible line: a line series takes ten
    // thousand points at once, where a scatter series builds them one by one.
    m_scores = new QLineSeries;
    m_scores->setName(tr("Run"));
    // A transparent pen hides the line that joins the runs, so only their markers show.
    m_scores->setPen(QPen(Qt::transparent, 0));
    m_scores->setColor(kColorB);
    m_scores->setPointsVisible(true);
    m_scores->setMarkerSize(8);
    m_scores->setLightMarker(marker(kColorB, QColor(), 8));
    m_means = new QLineSeries;
    m_means->setPen(QPen(kColorB, 1.5, Qt::DashLine));
    // Hidden until updateProgress() sums runs up by period and has means to draw.
    m_means->setVisible(false);
    // Holds the one chosen run, replaced by selectRun() each time.
    m_chosen = new QScatterSeries;
    m_chosen->setName(tr("Shown above"));
    m_chosen->setMarkerSize(14);
    m_chosen->setColor(kColorSelected);
    m_chosen->setLightMarker(marker(kColorSelected, QColor(Qt::white), 14));
    m_progressChart->addSeries(m_best);
    m_progressChart->addSeries(m_means);
    m_progressChart->addSeries(m_scores);
    m_progressChart->addSeries(m_chosen);
    m_progressX = new QDateTimeAxis;
    m_progressY = new QValueAxis;
    fitCountAxis(m_progressY, 10);
    m_progressChart->addAxis(m_progressX, Qt::AlignBottom);
    m_progressChart->addAxis(m_progressY, Qt::AlignLeft);
    // All four series share the date axis and the score axis.
    for (QXYSeries* s : {static_cast<QXYSeries*>(m_best), static_cast<QXYSeries*>(m_means),
                         static_cast<QXYSeries*>(m_scores), static_cast<QXYSeries*>(m_chosen)}) {
        s->attachAxis(m_progressX);
        s->attachAxis(m_progressY);
    }
    m_progressView = new QChartView(m_progressChart, this);
    // Mouse presses on the chart reach eventFilter(), which picks the run under the click.
    m_progressView->viewport()->installEventFilter(this);
    m_progressView->setRenderHint(QPainter::Antialiasing);
    m_progressView->setMinimumHeight(240);
}

void HistoryWindow::buildTables()
{
    m_tabs = new QTabWidget(this);
    m_runModel = new RunTableModel(m_store, this);
    m_runTable = new QTableView(this);
    m_runTable->setObjectName(QStringLiteral("runs"));
    m_runTable->setModel(m_runModel);
    m_runTable->setSortingEnabled(true);
    // Newest first to begin with; the header lets the player sort by another column.
    m_runTable->sortByColumn(Col::ColDate, Qt::DescendingOrder);
    m_runTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_runTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_runTable->verticalHeader()->hide();
    // Rows only a little taller than the font, so more runs fit in the tab.
    m_runTable->verticalHeader()->setDefaultSectionSize(m_runTable->fontMetrics().height() + 6);
    m_runTable->horizontalHeader()->setStretchLastSection(true);
    m_runTable->setAlternatingRowColors(true);
    m_runTable->setColumnWidth(Col::ColDate, 170);
    // Every column from the score up to, but not including, the flags; the consistency column is
    // wider for its words.
    for (int c = Col::ColScore; c < Col::ColFlags; ++c)
        m_runTable->setColumnWidth(c, c == Col::ColConsistency ? 110 : 80);
    connect(m_runTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Not again for the run selectRun() itself has just made current.
                if (current.isValid() && current.data(kIdRole).toLongLong() != m_selected)
                    selectRun(current.data(kIdRole).toLongLong());
            });
    m_tabs->addTab(m_runTable, tr("Runs"));

    m_raceModel = new QStandardItemModel(0, 2, this);
    m_raceModel->setHorizontalHeaderLabels({tr("Date"), tr("Time")});
    // Sorting by the raw numbers stored under kSortRole.
    m_raceModel->setSortRole(kSortRole);
    m_raceTable = new QTableView(this);
    m_raceTable->setObjectName(QStringLiteral("races"));
    m_raceTable->setModel(m_raceModel);
    m_raceTable->setSortingEnabled(true);
    m_raceTable->sortByColumn(0, Qt::DescendingOrder);
    m_raceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_raceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_raceTable->verticalHeader()->hide();
    m_raceTable->setAlternatingRowColors(true);
    m_raceTable->setColumnWidth(0, 170);
    m_raceTable->horizontalHeader()->setStretchLastSection(true);
    m_tabs->addTab(m_raceTable, tr("TYPE races"));
}

void HistoryWindow::refresh()
{
    // When the summary cannot be read, no races are read either and newRaces stays empty.
    const auto summary = m_store.runSummary();
    // Only races with an id above the highest already listed, so each appears once.
    auto newRaces = summary ? m_store.races(m_lastRaceId) : std::nullopt;
    // A history that can only be read is shown, with a word that it is.
    m_readProblem = !newRaces || m_store.readOnly() ? m_store.message() : QString();
    // Runs are only ever added, each with a higher id.
    if (summary && summary->lastId != m_lastRunId) {
        m_lastRunId = summary->lastId;
        // A failed reload puts its own message in place of the read-only one.
        if (!m_runModel->reload())
            m_readProblem = m_store.message();
        // After reload(), since updateProgress() counts the table model's rows.
        updateProgress(*summary);
        // The newest run is the one a player wants to see after playing.
        selectRun(m_lastRunId);
    } else if (m_lastRunId == 0) {
        // Reached with no run seen yet, both when there are none and when the summary failed; with
        // runs already shown, a failed summary leaves them as they are.
        updateProgress({});
        showRun(nullptr);
    }
    if (newRaces) {
        for (const StoredRace& race : *newRaces) {
            // The highest id seen, so the next refresh starts after it.
            m_lastRaceId = std::max(m_lastRaceId, race.id);
            auto* date = new QStandardItem(dateText(race.race.startedAt));
            date->setData(QVariant::fromValue<qint64>(race.race.startedAt), kSortRole);
            auto* time = new QStandardItem(QString::fromStdString(raceTime(race.race.elapsedMs)));
            time->setData(QVariant::fromValue<qint64>(race.race.elapsedMs), kSortRole);
            time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_raceModel->appendRow({date, time});
        }
        // New rows go in at the bottom, so the model is sorted again by whatever column and order
        // the header shows.
        if (!newRaces->empty())
            m_raceModel->sort(m_raceTable->horizontalHeader()->sortIndicatorSection(),
                              m_raceTable->horizontalHeader()->sortIndicatorOrder());
    }
    // Last, so the banner shows the problems this refresh found.
    showProblem();
}

void HistoryWindow::updateProgress(const HistoryStore::RunSummary& summary)
{
    // A point per run while they are few; then per day, week or month, each
    // period's best run as a point and its mean as a line, summed up by
    // SQLite, so years of runs draw as fast as a week's.
    std::optional<HistoryStore::Period> period;
    const int64_t span = summary.lastStart - summary.firstStart;
    const int64_t count = m_runModel->rowCount();
    // Above kEveryRunUpTo runs, the span picks the period: up to 92 days by day, up to 730 by
    // week, beyond that by month; 200 days gives weeks.
    if (count > kEveryRunUpTo)
        period = span <= 92 * kDayMs    ? HistoryStore::Period::Day
                 : span <= 730 * kDayMs ? HistoryStore::Period::Week
                                        : HistoryStore::Period::Month;
    QList<QPointF> scores;
    QList<QPointF> means;
    m_pointIds.clear();
    // The axis reaches at least 10 however low the scores are.
    int top = 10;
    double low = std::numeric_limits<double>::max();
    if (count == 0) {
        // Nothing to read.
    } else if (!period) {
        const auto points = m_store.runPoints();
        // A failed read draws no points rather than stopping.
        for (const HistoryStore::RunPoint& p : points ? *points : std::vector<HistoryStore::RunPoint>{}) {
            scores.append({static_cast<double>(p.startedAt), static_cast<double>(p.score)});
            m_pointIds.push_back(p.id);
            low = std::min<double>(low, p.score);
        }
    } else {
        const auto buckets = m_store.scoreBuckets(*period);
        // A month is taken as 30 days here, only to place its mean near the middle.
        const int64_t length = *period == HistoryStore::Period::Day    ? kDayMs
                               : *period == HistoryStore::Period::Week ? 7 * kDayMs
                                                                       : 30 * kDayMs;
        for (const HistoryStore::ScoreBucket& b : buckets ? *buckets : std::vector<HistoryStore::ScoreBucket>{}) {
            scores.append({static_cast<double>(b.best.startedAt), static_cast<double>(b.best.score)});
            m_pointIds.push_back(b.best.id);
            // The mean in the middle of its period.
            means.append({static_cast<double>(b.start + length / 2), b.mean});
            low = std::min(low, b.mean);
        }
    }
    QList<QPointF> best;
    // Below any score of zero or more, so the first point always starts the line.
    double bestSoFar = -1;
    // Oldest first, so the best line climbs from left to right.
    for (const QPointF& p : scores) {
        top = std::max(top, static_cast<int>(p.y()));
        // A step line: a new best first adds the old best at the new point's time, then the new
        // one. Scores 5, 3, 8 at t1, t2, t3 give (t1, 5), (t3, 5), (t3, 8), and then (last, 8).
        if (p.y() > bestSoFar) {
            if (bestSoFar >= 0)
                best.append({p.x(), bestSoFar});
            bestSoFar = p.y();
            best.append(p);
        }
    }
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    // Without runs the axis shows the last day up to now.
    int64_t first = count == 0 ? now - kDayMs : summary.firstStart;
    int64_t last = count == 0 ? now : summary.lastStart;
    if (!best.isEmpty())
        best.append({static_cast<double>(last), bestSoFar});
    // Room on both sides so the first and last points are not cut in half.
    const int64_t margin = std::max<int64_t>((last - first) / 40, 60'000);
    first -= margin;
    last += margin;
    m_scores->replace(scores);
    m_means->replace(means);
    m_best->replace(best);
    // The legend markers are set along with the series, so no legend entry stands for a hidden
    // line.
    m_means->setVisible(period.has_value());
    for (QLegendMarker* m : m_progressChart->legend()->markers(m_means))
        m->setVisible(period.has_value());
    if (!period) {
        m_progressChart->setTitle(tr("Every run's score, and the best so far"));
        m_scores->setName(tr("Run"));
    } else if (*period == HistoryStore::Period::Day) {
        m_progressChart->setTitle(tr("Each day's best and mean score, and the best so far"));
        m_scores->setName(tr("Best run of the day"));
        m_means->setName(tr("Mean of the day"));
    } else if (*period == HistoryStore::Period::Week) {
        m_progressChart->setTitle(tr("Each week's best and mean score, and the best so far"));
        m_scores->setName(tr("Best run of the week"));
        m_means->setName(tr("Mean of the week"));
    } else {
        m_progressChart->setTitle(tr("Each month's best and mean score, and the best so far"));
        m_scores->setName(tr("Best run of the month"));
        m_means->setName(tr("Mean of the month"));
    }
    m_progressX->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    const int64_t shown = last - first;
    // Labels as fine as the points: times within a day, days within a few
    // months, and months with their year beyond.
    m_progressX->setFormat(period == HistoryStore::Period::Week || period == HistoryStore::Period::Month
                               ? QStringLiteral("MMM yyyy")
                           : period == HistoryStore::Period::Day ? QStringLiteral("d MMM")
                           : shown <= 30 * 60'000LL              ? QStringLiteral("HH:mm:ss")
                           : shown <= 2 * kDayMs                 ? QStringLiteral("HH:mm")
                           : shown <= 180 * kDayMs               ? QStringLiteral("d MMM")
                                                                 : QStringLiteral("MMM yyyy"));
    m_progressX->setTickCount(6);
    // Progress shows in the band the scores lie in, not above an empty floor.
    const int floor = count == 0 ? 0 : static_cast<int>(std::floor(low));
    const int band = std::max(10, top - floor);
    fitCountAxis(m_progressY, top + band / 10, count == 0 ? 0 : floor - band / 5);
}

void HistoryWindow::selectRun(int64_t id)
{
    // An id the model does not hold leaves everything, m_selected included, as it was.
    const std::optional<RunRow> r = m_runModel->run(id);
    if (!r)
        return;
    // Set before the table moves, which the row-change handler in buildTables() relies on.
    m_selected = id;
    showRun(&*r);
    m_chosen->replace({QPointF(static_cast<double>(r->stored.run.startedAt), r->stored.run.score)});
    // Follow in the table unless the table is where it came from.
    const QModelIndex current = m_runTable->currentIndex();
    if (!current.isValid() || current.data(kIdRole).toLongLong() != id) {
        // When rowOf() finds no row, the index is invalid and the table stays where it is.
        const QModelIndex index = m_runModel->index(m_runModel->rowOf(id), 0);
        if (index.isValid()) {
            m_runTable->setCurrentIndex(index);
            m_runTable->scrollTo(index);
        }
    }
}

void HistoryWindow::showRun(const RunRow* r)
{
    // Without a run, the placeholder texts, empty bars and a plain axis up to 10.
    if (!r) {
        m_runTitle->setText(tr("No runs recorded yet."));
        m_score->setText(QStringLiteral("–"));
        m_newBest->hide();
        m_buttons->setText(
            tr("Press START in STNG and hit A or B: every run that lasts its ten seconds shows up here."));
        // The long instruction wraps; a run's short button line turns wrapping off again.
        m_buttons->setWordWrap(true);
        for (QLabel* l : {m_peak, m_mean, m_fastest, m_consistency, m_flags, m_source})
            l->setText(QStringLiteral("–"));
        for (int i = 0; i < 10; ++i) {
            m_setA->replace(i, 0);
            m_setB->replace(i, 0);
        }
        fitCountAxis(m_secondsY, 10);
        return;
    }
    const ShotRun& run = r->stored.run;
    const RunAnalysis& a = r->analysis;
    m_runTitle->setText(dateText(run.startedAt));
    m_score->setText(QString::number(run.score));
    m_newBest->setVisible(run.newBest);
    m_buttons->setWordWrap(false);
    m_buttons->setText(QStringLiteral("A %1  ·  B %2").arg(run.aCount).arg(run.bCount));
    m_peak->setText(tr("%n hit(s) in one second", "", a.peak));
    // A missing figure shows as a dash.
    m_mean->setText(a.meanIntervalMs ? tr("%1 ms").arg(number(*a.meanIntervalMs, 1)) : QStringLiteral("–"));
    m_fastest->setText(a.fastestIntervalMs ? tr("%1 ms").arg(*a.fastestIntervalMs) : QStringLiteral("–"));
    m_consistency->setText(QString::fromStdString(variationText(a.variation)));
    m_flags->setText(flagsLong(a));
    m_source->setText(sourceText(run.source));
    int top = 0;
    for (int i = 0; i < 10; ++i) {
        m_setA->replace(i, a.perSecond[static_cast<size_t>(i)].a);
        m_setB->replace(i, a.perSecond[static_cast<size_t>(i)].b);
        top = std::max(top, a.perSecond[static_cast<size_t>(i)].total());
    }
    // At least 5, so a run with few hits does not fill the chart's whole height with its bars.
    fitCountAxis(m_secondsY, std::max(top, 5));
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_progressView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Only the left button picks; the event goes on to the view either way.
        if (press->button() == Qt::LeftButton)
            pickPoint(m_progressView->mapToScene(press->position().toPoint()));
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryWindow::pickPoint(const QPointF& scenePos)
{
    // The run whose marker lies nearest the click, if it is within reach.
    const QPointF at = m_progressChart->mapFromScene(scenePos);
    const QList<QPointF> points = m_scores->points();
    // Within 10 pixels of a marker, compared squared: a marker 6 right and 8 down makes 36 + 64 =
    // 100, not under 100, so it is not picked.
    double bestDistance = 10.0 * 10.0;
    std::optional<size_t> nearest;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The markers lie in the order updateProgress() filled m_pointIds, so an index here is an
        // index there.
        const QPointF p = m_progressChart->mapToPosition(points[i], m_scores) - at;
        const double d = p.x() * p.x() + p.y() * p.y();
        if (d < bestDistance) {
            bestDistance = d;
            nearest = static_cast<size_t>(i);
        }
    }
    if (nearest)
        selectRun(m_pointIds[*nearest]);
}

void HistoryWindow::showProblem()
{
    QString text;
    const QString& recording = m_recorder.problem();
    if (!recording.isEmpty())
        text = recording;
    // The read problem follows the recorder's on its own line, unless both say the same.
    if (!m_readProblem.isEmpty() && m_readProblem != recording)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + m_readProblem;
    m_banner->setText(text);
    m_banner->setVisible(!text.isEmpty());
}

void HistoryWindow::applyPalette()
{
    const QPalette pal = palette();
    const QColor text = pal.color(QPalette::WindowText);
    const QColor base = pal.color(QPalette::Window);
    QColor grid = text;
    // Grid and axis lines in the text colour at 15% opacity, faint on light and dark palettes
    // alike.
    grid.setAlphaF(0.15);
    for (QChart* chart : {m_secondsChart, m_progressChart}) {
        chart->setBackgroundBrush(base);
        chart->setBackgroundPen(Qt::NoPen);
        chart->setTitleBrush(text);
        QFont title = font();
        title.setBold(true);
        chart->setTitleFont(title);
        chart->legend()->setLabelColor(text);
        for (QAbstractAxis* axis : chart->axes()) {
            axis->setLabelsColor(text);
            axis->setTitleBrush(text);
            axis->setLinePenColor(grid);
            axis->setGridLineColor(grid);
        }
    }
    // A warning that stands out on light and dark palettes alike.
    m_banner->setStyleSheet(QStringLiteral("QLabel#banner { background: #fff3cd; color: #5c4400; "
                                           "border: 1px solid #e0b400; border-radius: 4px; }"));
}

void HistoryWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only once the charts exist, since applyPalette() styles both of them.
    if (event->type() == QEvent::PaletteChange && m_secondsChart)
        applyPalette();
}

void HistoryWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc reaches here from any child that has no use for it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HistoryWindow::exportCsv(const QString& file, QString* error)
{
    // Run by run from the store into the file: years of runs are never
    // held at once.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    bool written = out.write(kRunsCsvHeader) >= 0;
    // A failed write returns false from take, which stops the reading early.
    const bool read = m_store.eachRun([&](const StoredRun& s) {
        // Each run's analysis is worked out again from its hits for the CSV line.
        const std::string line = runCsvLine(s.run, analyseRun(s.run.hits));
        written = out.write(line.data(), static_cast<qint64>(line.size())) >= 0;
        return written;
    });
    if (!read || !written || !out.commit()) {
        if (error)
            *error = read ? out.errorString() : m_store.message();
        out.cancelWriting();
        return false;
    }
    return true;
}

void HistoryWindow::chooseCsvFile()
{
    const QString suggested =
        QDir::home().filePath(QStringLiteral("tapwick-runs-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Save the runs as CSV"), suggested, tr("CSV files (*.csv)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (!exportCsv(file, &error))
        QMessageBox::warning(this, windowTitle(), tr("The runs could not be saved to %1 (%2).").arg(file, error));
}

namespace {

QWidget* createHistoryWindow(QtRunHistory& recorder)
{
    // Without a parent: a window of its own, not yet shown.
    return new HistoryWindow(recorder);
}

// The version HistoryModule::load() compares with the program's own before it makes a window.
const HistoryModuleEntry kEntry{kVersion, &createHistoryWindow};

} // namespace

} // namespace tw

// What the program looks up when it loads this code as its history module.
extern "C" Q_DECL_EXPORT const tw::HistoryModuleEntry* tapwick_history_module()
{
    // The address of a namespace-scope object, valid as long as the library stays loaded.
    return &tw::kEntry;
}
