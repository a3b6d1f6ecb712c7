// The runs of the history window's table, read from the store as they are
// shown: the model holds the order of every run (its ids) and only the few
// pages of rows in view, so years of runs open as fast as a week's.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "analysis/history_report.h"
#include "analysis/run_analysis.h"

namespace tw {

class HistoryStore;

struct RunRow {
    StoredRun stored;
    RunAnalysis analysis;
};

class RunTableModel : public QAbstractTableModel {
public:
    enum Column { ColDate, ColScore, ColA, ColB, ColPeak, ColConsistency, ColFlags, ColCount };
    // The run's id, on every cell.
    static constexpr int kIdRole = Qt::UserRole + 1;
    // Rows read from the store at a time, and pages kept.
    static constexpr int kPageRows = 128;
    static constexpr size_t kPagesKept = 8;

    explicit RunTableModel(HistoryStore& store, QObject* parent = nullptr);

    // Reads the order of the runs again, after runs were added; false when
    // the store could not be read (its problem() says why).
    bool reload();
    // The row that shows run `id` in the current order, or -1.
    int rowOf(int64_t id) const;
    // Run `id`, analysed, read from the store unless a page holds it.
    std::optional<RunRow> run(int64_t id) const;

    void sort(int column, Qt::SortOrder order) override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // Sort keys the store does not hold: they come from the hits.
    struct Derived {
        int peak = 0;
        double variation = 0;
        unsigned flags = 0;
    };
    std::optional<std::vector<int64_t>> order() const;
    bool deriveAll();
    const RunRow* rowAt(int row) const;

    HistoryStore& m_store;
    std::vector<int64_t> m_ids; // row on screen -> run id
    bool m_loaded = false;
    int m_column = ColDate;
    Qt::SortOrder m_direction = Qt::DescendingOrder;
    // Read on the first sort by a figure of the hits, then kept, by id; new
    // runs (higher ids) are added to the end as they come.
    std::vector<std::pair<int64_t, Derived>> m_derived;
    int64_t m_derivedUpTo = 0;
    // The pages read, newest use first.
    mutable std::list<std::pair<int, std::vector<RunRow>>> m_pages;
};

// The tooltip that spells out a run's flags.
QString flagsLong(const RunAnalysis& a);

} // namespace tw
