// The history window: the chosen run second by second with its figures,
// every run's score over time against the best, and the runs and TYPE races
// as sortable tables, with CSV export. It reads the database itself and
// follows the recorder, so a run that ends while it is open shows at once.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "analysis/history_report.h"
#include "analysis/run_analysis.h"
#include "platform/history/history_store.h"
#include "platform/history/run_table_model.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QScatterSeries;
class QLineSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;
class QDateTimeAxis;
class QTableView;
class QTabWidget;
class QStandardItemModel;

namespace tw {

class QtRunHistory;

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(QtRunHistory& recorder, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Reads what the database holds that is not shown yet.
    void refresh();
    // Shows run `id` in the upper half and selects it in the table.
    void selectRun(int64_t id);
    std::optional<int64_t> selectedRun() const { return m_selected; }
    // Writes every run, newest first; false with the reason in `error`.
    bool exportCsv(const QString& file, QString* error = nullptr);

    // The long-range chart shows every run up to this many; beyond, each
    // day's, week's or month's best and mean, as the span needs.
    static constexpr int64_t kEveryRunUpTo = 1000;

    // For tests: what the window shows.
    QTableView* runTable() const { return m_runTable; }
    QTableView* raceTable() const { return m_raceTable; }
    QLabel* banner() const { return m_banner; }
    QChart* secondsChart() const { return m_secondsChart; }
    QChart* progressChart() const { return m_progressChart; }
    QChartView* progressView() const { return m_progressView; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSecondsChart();
    void buildProgressChart();
    void buildTables();
    void updateProgress(const HistoryStore::RunSummary& summary);
    void showRun(const RunRow* row);
    void showProblem();
    void applyPalette();
    void chooseCsvFile();
    void pickPoint(const QPointF& scenePos);

    QtRunHistory& m_recorder;
    HistoryStore m_store;
    QString m_readProblem;
    int64_t m_lastRunId = 0;
    int64_t m_lastRaceId = 0;
    std::optional<int64_t> m_selected;

    QLabel* m_banner = nullptr;
    QLabel* m_runTitle = nullptr;
    QLabel* m_score = nullptr;
    QLabel* m_newBest = nullptr;
    QLabel* m_buttons = nullptr;
    QLabel* m_peak = nullptr;
    QLabel* m_mean = nullptr;
    QLabel* m_fastest = nullptr;
    QLabel* m_consistency = nullptr;
    QLabel* m_flags = nullptr;
    QLabel* m_source = nullptr;

    QChart* m_secondsChart = nullptr;
    QChartView* m_secondsView = nullptr;
    QBarSet* m_setA = nullptr;
    QBarSet* m_setB = nullptr;
    QValueAxis* m_secondsY = nullptr;

    QChart* m_progressChart = nullptr;
    QChartView* m_progressView = nullptr;
    QLineSeries* m_scores = nullptr;
    QScatterSeries* m_chosen = nullptr;
    QLineSeries* m_best = nullptr;
    QLineSeries* m_means = nullptr; // each period's mean, when runs are grouped
    QDateTimeAxis* m_progressX = nullptr;
    QValueAxis* m_progressY = nullptr;
    std::vector<int64_t> m_pointIds; // run id of each point of m_scores

    QTabWidget* m_tabs = nullptr;
    RunTableModel* m_runModel = nullptr;
    QTableView* m_runTable = nullptr;
    QStandardItemModel* m_raceModel = nullptr;
    QTableView* m_raceTable = nullptr;
    QPushButton* m_csvButton = nullptr;
};

} // namespace tw
