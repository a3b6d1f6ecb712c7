#include "platform/history/history_window.h"

#include <QAbstractTableModel>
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
const QColor kColorSelected(0xD0, 0x34, 0x2C);

QString dateText(int64_t ms)
{
    return QString::fromStdString(localDateTime(ms));
}

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString flagsLong(const RunAnalysis& a)
{
    const unsigned flags = a.flags;
    QStringList out;
    if (flags & FlagRegular)
        out << QStringLiteral("Regular: %1 or more hits in a row spaced too evenly for a hand (auto-fire or a script?)")
                   .arg(kRegularMinIntervals);
    if (flags & FlagChatter)
        out << QStringLiteral("Chatter: one button pressed twice within %1 ms (a switch bouncing?)").arg(kChatterMs);
    if (flags & FlagTurbo)
        out << QStringLiteral("Turbo: %1 or more hits in a row steady on a %2 ms grid (a turbo button or a script?)")
                   .arg(kTurboMinIntervals)
                   .arg(a.turboGridMs);
    return out.isEmpty() ? QStringLiteral("none") : out.join(QLatin1Char('\n'));
}

// A round marker drawn once and stamped for every point: thousands of runs
// paint as fast as a handful.
QImage marker(const QColor& fill, const QColor& ring, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ring.isValid() ? QPen(ring, 2) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return img;
}

// A y axis from `bottom` (rounded down) to `top` (rounded up) with
// whole-number ticks.
void fitCountAxis(QValueAxis* axis, int top, int bottom = 0)
{
    // At most about seven steps, so the labels keep their room in a small window.
    const int span = top - bottom;
    int step = 1;
    for (const int s : {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000}) {
        step = s;
        if (span <= 7 * s)
            break;
    }
    const int max = std::max(step, (top + step - 1) / step * step);
    const int min = std::max(0, bottom / step * step);
    axis->setRange(min, max);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

enum RunColumn { ColDate, ColScore, ColA, ColB, ColPeak, ColConsistency, ColFlags, ColCount };
constexpr int kSortRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

} // namespace

class RunTableModel : public QAbstractTableModel {
public:
    explicit RunTableModel(const std::vector<RunRow>& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows)
    {
    }
    // The rows changed: show them again in the current order.
    void reset()
    {
        beginResetModel();
        m_order.resize(m_rows.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        arrange();
        endResetModel();
    }
    // Sorting here, on plain numbers, keeps ten thousand rows quick; a
    // proxy model would compare QVariants.
    void sort(int column, Qt::SortOrder order) override
    {
        emit layoutAboutToBeChanged();
        // The current and selected rows stay on their runs.
        const QModelIndexList before = persistentIndexList();
        std::vector<size_t> runs;
        for (const QModelIndex& i : before)
            runs.push_back(m_order[static_cast<size_t>(i.row())]);
        m_column = column;
        m_direction = order;
        arrange();
        std::vector<int> rowOfRun(m_order.size());
        for (size_t row = 0; row < m_order.size(); ++row)
            rowOfRun[m_order[row]] = static_cast<int>(row);
        QModelIndexList after;
        for (qsizetype k = 0; k < before.size(); ++k)
            after << index(rowOfRun[runs[static_cast<size_t>(k)]], before[k].column());
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }
    int rowOf(int64_t id) const
    {
        for (size_t i = 0; i < m_order.size(); ++i) {
            if (m_rows[m_order[i]].stored.id == id)
                return static_cast<int>(i);
        }
        return -1;
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColCount; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const names[] = {"Date", "Score", "A", "B", "Peak/s", "Consistency", "Flags"};
        return QString::fromUtf8(names[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const RunRow& row = m_rows[m_order[static_cast<size_t>(index.row())]];
        const ShotRun& run = row.stored.run;
        const RunAnalysis& a = row.analysis;
        if (role == kIdRole)
            return QVariant::fromValue<qint64>(row.stored.id);
        if (role == Qt::TextAlignmentRole)
            return index.column() == ColDate || index.column() == ColFlags
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole && index.column() == ColFlags && a.flags)
            return flagsLong(a);
        if (role == Qt::ToolTipRole && index.column() == ColScore && run.newBest)
            return QStringLiteral("A new best score");
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case ColDate: return dateText(run.startedAt);
        case ColScore: return run.newBest ? QStringLiteral("\u2605 %1").arg(run.score) : QString::number(run.score);
        case ColA: return run.aCount;
        case ColB: return run.bCount;
        case ColPeak: return a.peak;
        case ColConsistency: return QString::fromStdString(variationText(a.variation));
        case ColFlags: return QString::fromStdString(flagText(a));
        default: return {};
        }
    }

private:
    double key(const RunRow& row) const
    {
        const ShotRun& run = row.stored.run;
        switch (m_column) {
        case ColScore: return run.score;
        case ColA: return run.aCount;
        case ColB: return run.bCount;
        case ColPeak: return row.analysis.peak;
        case ColConsistency: return row.analysis.variation ? *row.analysis.variation : 1e9;
        case ColFlags: return row.analysis.flags;
        default: return static_cast<double>(run.startedAt);
        }
    }
    void arrange()
    {
        std::stable_sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) {
            const double ka = key(m_rows[a]), kb = key(m_rows[b]);
            if (ka != kb)
                return m_direction == Qt::AscendingOrder ? ka < kb : ka > kb;
            return m_rows[a].stored.id > m_rows[b].stored.id;
        });
    }

    const std::vector<RunRow>& m_rows;
    std::vector<size_t> m_order; // row on screen -> index into m_rows
    int m_column = ColDate;
    Qt::SortOrder m_direction = Qt::DescendingOrder;
};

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
    big.setPointSizeF(big.pointSizeF() * 3);
    big.setBold(true);
    m_score->setFont(big);
    m_newBest = new QLabel(QStringLiteral("\u2605 new best"), this);
    QFont bold = m_newBest->font();
    bold.setBold(true);
    m_newBest->setFont(bold);
    m_buttons = new QLabel(this);
    m_peak = new QLabel(this);
    m_mean = new QLabel(this);
    m_fastest = new QLabel(this);
    m_consistency = new QLabel(this);
    m_consistency->setToolTip(QStringLiteral("How much the gaps between hits vary: the lower, the steadier"));
    m_flags = new QLabel(this);
    m_flags->setWordWrap(true);
    int r = 0;
    stats->addWidget(m_runTitle, r++, 0, 1, 2);
    auto* scoreLine = new QHBoxLayout;
    scoreLine->addWidget(m_score);
    scoreLine->addWidget(m_newBest, 0, Qt::AlignBottom);
    scoreLine->addStretch();
    stats->addLayout(scoreLine, r++, 0, 1, 2);
    stats->addWidget(m_buttons, r++, 0, 1, 2);
    const std::pair<const char*, QLabel*> figures[] = {{"Peak", m_peak},
                                                       {"Mean gap", m_mean},
                                                       {"Fastest gap", m_fastest},
                                                       {"Consistency", m_consistency},
                                                       {"Flags", m_flags}};
    for (const auto& [name, label] : figures) {
        auto* caption = new QLabel(QString::fromUtf8(name), this);
        caption->setForegroundRole(QPalette::PlaceholderText);
        stats->addWidget(caption, r, 0, Qt::AlignTop);
        stats->addWidget(label, r++, 1, Qt::AlignTop);
    }
    stats->setRowStretch(r, 1);
    stats->setColumnStretch(1, 1);
    top->addLayout(stats, 2);
    layout->addLayout(top, 4);

    buildProgressChart();
    layout->addWidget(m_progressView, 4);

    buildTables();
    layout->addWidget(m_tabs, 3);

    auto* bottom = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral("Click a run in the table or a point in the chart to look at it."), this);
    hint->setForegroundRole(QPalette::PlaceholderText);
    bottom->addWidget(hint, 1);
    m_csvButton = new QPushButton(QStringLiteral("CSV…"), this);
    m_csvButton->setToolTip(QStringLiteral("Save every run, with its hit times, as a CSV file"));
    connect(m_csvButton, &QPushButton::clicked, this, &HistoryWindow::chooseCsvFile);
    bottom->addWidget(m_csvButton);
    layout->addLayout(bottom);

    connect(&m_recorder, &QtRunHistory::recorded, this, &HistoryWindow::refresh);
    connect(&m_recorder, &QtRunHistory::problemChanged, this, &HistoryWindow::showProblem);

    applyPalette();
    refresh();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildSecondsChart()
{
    m_secondsChart = new QChart;
    m_secondsChart->setTitle(QStringLiteral("Hits in each second"));
    m_secondsChart->setAnimationOptions(QChart::NoAnimation);
    m_secondsChart->legend()->setAlignment(Qt::AlignTop);
    m_secondsChart->setMargins(QMargins(4, 4, 4, 4));
    auto* series = new QStackedBarSeries;
    m_setA = new QBarSet(QStringLiteral("A button"));
    m_setB = new QBarSet(QStringLiteral("B button"));
    m_setA->setColor(kColorA);
    m_setB->setColor(kColorB);
    m_setA->setBorderColor(kColorA);
    m_setB->setBorderColor(kColorB);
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
    m_progressChart->setTitle(QStringLiteral("Every run's score, and the best so far"));
    m_progressChart->setAnimationOptions(QChart::NoAnimation);
    m_progressChart->legend()->setAlignment(Qt::AlignTop);
    m_progressChart->setMargins(QMargins(4, 4, 4, 4));
    m_best = new QLineSeries;
    m_best->setName(QStringLiteral("Best score"));
    m_best->setPen(QPen(kColorA, 2.5));
    // The runs as markers on an invisible line: a line series takes ten
    // thousand points at once, where a scatter series builds them one by one.
    m_scores = new QLineSeries;
    m_scores->setName(QStringLiteral("Run"));
    m_scores->setPen(QPen(Qt::transparent, 0));
    m_scores->setColor(kColorB);
    m_scores->setPointsVisible(true);
    m_scores->setMarkerSize(8);
    m_scores->setLightMarker(marker(kColorB, QColor(), 8));
    m_chosen = new QScatterSeries;
    m_chosen->setName(QStringLiteral("Shown above"));
    m_chosen->setMarkerSize(14);
    m_chosen->setColor(kColorSelected);
    m_chosen->setLightMarker(marker(kColorSelected, QColor(Qt::white), 14));
    m_progressChart->addSeries(m_best);
    m_progressChart->addSeries(m_scores);
    m_progressChart->addSeries(m_chosen);
    m_progressX = new QDateTimeAxis;
    m_progressY = new QValueAxis;
    fitCountAxis(m_progressY, 10);
    m_progressChart->addAxis(m_progressX, Qt::AlignBottom);
    m_progressChart->addAxis(m_progressY, Qt::AlignLeft);
    for (QXYSeries* s :
         {static_cast<QXYSeries*>(m_best), static_cast<QXYSeries*>(m_scores), static_cast<QXYSeries*>(m_chosen)}) {
        s->attachAxis(m_progressX);
        s->attachAxis(m_progressY);
    }
    m_progressView = new QChartView(m_progressChart, this);
    m_progressView->viewport()->installEventFilter(this);
    m_progressView->setRenderHint(QPainter::Antialiasing);
    m_progressView->setMinimumHeight(240);
}

void HistoryWindow::buildTables()
{
    m_tabs = new QTabWidget(this);
    m_runModel = new RunTableModel(m_rows, this);
    m_runTable = new QTableView(this);
    m_runTable->setObjectName(QStringLiteral("runs"));
    m_runTable->setModel(m_runModel);
    m_runTable->setSortingEnabled(true);
    m_runTable->sortByColumn(ColDate, Qt::DescendingOrder);
    m_runTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_runTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_runTable->verticalHeader()->hide();
    m_runTable->verticalHeader()->setDefaultSectionSize(m_runTable->fontMetrics().height() + 6);
    m_runTable->horizontalHeader()->setStretchLastSection(true);
    m_runTable->setAlternatingRowColors(true);
    m_runTable->setColumnWidth(ColDate, 170);
    for (int c = ColScore; c < ColFlags; ++c)
        m_runTable->setColumnWidth(c, c == ColConsistency ? 110 : 80);
    connect(m_runTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Not again for the run selectRun() itself has just made current.
                if (current.isValid() && current.data(kIdRole).toLongLong() != m_selected)
                    selectRun(current.data(kIdRole).toLongLong());
            });
    m_tabs->addTab(m_runTable, QStringLiteral("Runs"));

    m_raceModel = new QStandardItemModel(0, 2, this);
    m_raceModel->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time")});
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
    m_tabs->addTab(m_raceTable, QStringLiteral("TYPE races"));
}

void HistoryWindow::refresh()
{
    auto newRuns = m_store.runs(m_lastRunId);
    auto newRaces = newRuns ? m_store.races(m_lastRaceId) : std::nullopt;
    m_readProblem = newRaces ? QString() : m_store.message();
    if (newRuns && !newRuns->empty()) {
        const bool first = m_rows.empty();
        m_rows.reserve(m_rows.size() + newRuns->size());
        for (StoredRun& s : *newRuns) {
            m_lastRunId = std::max(m_lastRunId, s.id);
            RunAnalysis a = analyseRun(s.run.hits);
            m_rows.push_back({std::move(s), a});
        }
        if (!first) {
            std::stable_sort(m_rows.begin(), m_rows.end(), [](const RunRow& a, const RunRow& b) {
                return a.stored.run.startedAt != b.stored.run.startedAt
                           ? a.stored.run.startedAt > b.stored.run.startedAt
                           : a.stored.id > b.stored.id;
            });
        }
        m_runModel->reset();
        updateProgress();
        // The newest run is the one a player wants to see after playing.
        selectRun(m_lastRunId);
    } else if (m_rows.empty()) {
        updateProgress();
        showRun(nullptr);
    }
    if (newRaces) {
        for (const StoredRace& race : *newRaces) {
            m_lastRaceId = std::max(m_lastRaceId, race.id);
            auto* date = new QStandardItem(dateText(race.race.startedAt));
            date->setData(QVariant::fromValue<qint64>(race.race.startedAt), kSortRole);
            auto* time = new QStandardItem(QString::fromStdString(raceTime(race.race.elapsedMs)));
            time->setData(QVariant::fromValue<qint64>(race.race.elapsedMs), kSortRole);
            time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_raceModel->appendRow({date, time});
        }
        if (!newRaces->empty())
            m_raceModel->sort(m_raceTable->horizontalHeader()->sortIndicatorSection(),
                              m_raceTable->horizontalHeader()->sortIndicatorOrder());
    }
    showProblem();
}

void HistoryWindow::updateProgress()
{
    QList<QPointF> scores;
    QList<QPointF> best;
    scores.reserve(static_cast<qsizetype>(m_rows.size()));
    m_pointIds.clear();
    m_pointIds.reserve(m_rows.size());
    int top = 10;
    int low = std::numeric_limits<int>::max();
    int bestSoFar = -1;
    // Oldest first, so the best line climbs from left to right.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        const ShotRun& run = it->stored.run;
        const double x = static_cast<double>(run.startedAt);
        scores.append({x, static_cast<double>(run.score)});
        m_pointIds.push_back(it->stored.id);
        top = std::max(top, run.score);
        low = std::min(low, run.score);
        if (run.score > bestSoFar) {
            if (bestSoFar >= 0)
                best.append({x, static_cast<double>(bestSoFar)});
            bestSoFar = run.score;
            best.append({x, static_cast<double>(bestSoFar)});
        }
    }
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    int64_t first = m_rows.empty() ? now - 86'400'000 : m_rows.back().stored.run.startedAt;
    int64_t last = m_rows.empty() ? now : m_rows.front().stored.run.startedAt;
    if (!best.isEmpty())
        best.append({static_cast<double>(last), static_cast<double>(bestSoFar)});
    // Room on both sides so the first and last points are not cut in half.
    const int64_t margin = std::max<int64_t>((last - first) / 40, 60'000);
    first -= margin;
    last += margin;
    m_scores->replace(scores);
    m_best->replace(best);
    m_progressX->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    const int64_t span = last - first;
    m_progressX->setFormat(span <= 30 * 60'000LL        ? QStringLiteral("HH:mm:ss")
                           : span <= 2 * 86'400'000LL   ? QStringLiteral("HH:mm")
                           : span <= 180 * 86'400'000LL ? QStringLiteral("d MMM")
                                                        : QStringLiteral("MMM yyyy"));
    m_progressX->setTickCount(6);
    // Progress shows in the band the scores lie in, not above an empty floor.
    const int band = std::max(10, top - (m_rows.empty() ? 0 : low));
    fitCountAxis(m_progressY, top + band / 10, m_rows.empty() ? 0 : low - band / 5);
}

const RunRow* HistoryWindow::row(int64_t id) const
{
    for (const RunRow& r : m_rows) {
        if (r.stored.id == id)
            return &r;
    }
    return nullptr;
}

void HistoryWindow::selectRun(int64_t id)
{
    const RunRow* r = row(id);
    if (!r)
        return;
    m_selected = id;
    showRun(r);
    m_chosen->replace({QPointF(static_cast<double>(r->stored.run.startedAt), r->stored.run.score)});
    // Follow in the table unless the table is where it came from.
    const QModelIndex current = m_runTable->currentIndex();
    if (!current.isValid() || current.data(kIdRole).toLongLong() != id) {
        const QModelIndex index = m_runModel->index(m_runModel->rowOf(id), 0);
        if (index.isValid()) {
            m_runTable->setCurrentIndex(index);
            m_runTable->scrollTo(index);
        }
    }
}

void HistoryWindow::showRun(const RunRow* r)
{
    if (!r) {
        m_runTitle->setText(QStringLiteral("No runs recorded yet."));
        m_score->setText(QStringLiteral("–"));
        m_newBest->hide();
        m_buttons->setText(QStringLiteral("Press START in STNG and hit A or B: every run that lasts its ten seconds "
                                          "shows up here."));
        m_buttons->setWordWrap(true);
        for (QLabel* l : {m_peak, m_mean, m_fastest, m_consistency, m_flags})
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
    m_peak->setText(QStringLiteral("%1 hits in one second").arg(a.peak));
    m_mean->setText(a.meanIntervalMs ? QStringLiteral("%1 ms").arg(number(*a.meanIntervalMs, 1)) : QStringLiteral("–"));
    m_fastest->setText(a.fastestIntervalMs ? QStringLiteral("%1 ms").arg(*a.fastestIntervalMs) : QStringLiteral("–"));
    m_consistency->setText(QString::fromStdString(variationText(a.variation)));
    m_flags->setText(flagsLong(a));
    int top = 0;
    for (int i = 0; i < 10; ++i) {
        m_setA->replace(i, a.perSecond[static_cast<size_t>(i)].a);
        m_setB->replace(i, a.perSecond[static_cast<size_t>(i)].b);
        top = std::max(top, a.perSecond[static_cast<size_t>(i)].total());
    }
    fitCountAxis(m_secondsY, std::max(top, 5));
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_progressView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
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
    double bestDistance = 10.0 * 10.0;
    std::optional<size_t> nearest;
    for (qsizetype i = 0; i < points.size(); ++i) {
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
        text = QStringLiteral("The last run was not recorded. ") + recording;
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

bool HistoryWindow::exportCsv(const QString& file, QString* error) const
{
    std::string csv = kRunsCsvHeader;
    for (const RunRow& r : m_rows)
        csv += runCsvLine(r.stored.run, r.analysis);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(csv.data(), static_cast<qint64>(csv.size())) < 0 ||
        !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

void HistoryWindow::chooseCsvFile()
{
    const QString suggested =
        QDir::home().filePath(QStringLiteral("tapwick-runs-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save the runs as CSV"), suggested,
                                                      QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!exportCsv(file, &error))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The runs could not be saved to %1 (%2).").arg(file, error));
}

namespace {

QWidget* createHistoryWindow(QtRunHistory& recorder)
{
    return new HistoryWindow(recorder);
}

const HistoryModuleEntry kEntry{kVersion, &createHistoryWindow};

} // namespace

} // namespace tw

// What the program looks up when it loads this code as its history module.
extern "C" Q_DECL_EXPORT const tw::HistoryModuleEntry* tapwick_history_module()
{
    return &tw::kEntry;
}
