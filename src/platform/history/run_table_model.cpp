/*
 * Keeps the ids of the runs in the current sort order and reads the rows themselves from the store
 * a page at a time, holding a few recently used pages. Date, score, A and B orders come straight
 * from the store. Peak, consistency and flags orders come from figures that deriveAll works out
 * from each run's hits and keeps sorted by id in m_derived, adding only runs past m_derivedUpTo on
 * later calls. reload() and sort() both get their order from order(): reload resets the whole
 * model, while sort keeps the current and selected rows on their runs.
 */
#include "platform/history/run_table_model.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "platform/history/history_store.h"

namespace tw {

namespace {

// The table's words, in the player's language.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(RunTableModel)
};

} // namespace

// Gives one line for each flag that is set, joined with newlines, or "none" when no flag is set;
// Chatter and Turbo together make two lines.
QString flagsLong(const RunAnalysis& a)
{
    const unsigned flags = a.flags;
    QStringList out;
    if (flags & FlagRegular)
        out << Text::tr("Regular: %1 or more hits in a row spaced too evenly for a hand (auto-fire or a script?)")
                   .arg(kRegularMinIntervals);
    if (flags & FlagChatter)
        out << Text::tr("Chatter: one button pressed twice within %1 ms (a switch bouncing?)").arg(kChatterMs);
    if (flags & FlagTurbo)
        out << Text::tr("Turbo: %1 or more hits in a row steady on a %2 ms grid (a turbo button or a script?)")
                   .arg(kTurboMinIntervals)
                   .arg(a.turboGridMs);
    return out.isEmpty() ? Text::tr("none") : out.join(QLatin1Char('\n'));
}

RunTableModel::RunTableModel(HistoryStore& store, QObject* parent) : QAbstractTableModel(parent), m_store(store) {}

// Returns nullopt when the store cannot be read. Date and any unknown column use the store's start
// order; the three hit-figure columns stop at the break and are sorted below.
std::optional<std::vector<int64_t>> RunTableModel::order() const
{
    const bool ascending = m_direction == Qt::AscendingOrder;
    switch (m_column) {
    case ColScore: return m_store.runIds(HistoryStore::RunOrder::Score, ascending);
    case ColA: return m_store.runIds(HistoryStore::RunOrder::A, ascending);
    case ColB: return m_store.runIds(HistoryStore::RunOrder::B, ascending);
    case ColPeak:
    case ColConsistency:
    case ColFlags: break;
    default: return m_store.runIds(HistoryStore::RunOrder::Start, ascending);
    }
    // By a figure of the hits: the newest-first order, sorted on the figures
    // worked out once.
    auto ids = m_store.runIds(HistoryStore::RunOrder::Start, false);
    if (!ids)
        return ids;
    // lower_bound needs m_derived sorted by id, which deriveAll keeps by sorting each batch before
    // appending it. A run not yet derived gets the key 0.
    const auto key = [this](int64_t id) {
        const auto it = std::lower_bound(m_derived.begin(), m_derived.end(), id,
                                         [](const auto& entry, int64_t wanted) { return entry.first < wanted; });
        if (it == m_derived.end() || it->first != id)
            return 0.0;
        // A run too short for a spread sorts after every steady one.
        return m_column == ColPeak          ? double(it->second.peak)
               : m_column == ColConsistency ? it->second.variation
                                            : double(it->second.flags);
    };
    // Each run's figure looked up once, then sorted with it.
    std::vector<std::pair<double, int64_t>> keyed;
    keyed.reserve(ids->size());
    for (const int64_t id : *ids)
        keyed.push_back({key(id), id});
    // The comparator is strict and the sort is stable, so runs with equal keys stay newest first
    // in both directions. For example, peaks 5, 3, 5 on ids 9, 8, 7 sort ascending as 8, 9, 7.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
    });
    // keyed has exactly one entry per id, so the ids are overwritten in place with no resize.
    for (size_t i = 0; i < keyed.size(); ++i)
        (*ids)[i] = keyed[i].second;
    return ids;
}

// Returns false and changes nothing when the store cannot be read, so the next call asks again
// from the same point. A run with no variation is given 1e9, which puts it after every steady run
// in an ascending consistency sort.
bool RunTableModel::deriveAll()
{
    // Once over every run's hits, and later over the new ones only.
    std::vector<std::pair<int64_t, Derived>> found;
    const int64_t after = m_derivedUpTo;
    int64_t upTo = after;
    const bool read = m_store.eachRun(
        [&](const StoredRun& s) {
            const RunAnalysis a = analyseRun(s.run.hits);
            found.push_back({s.id, {a.peak, a.variation ? *a.variation : 1e9, a.flags}});
            upTo = std::max(upTo, s.id);
            return true;
        },
        after);
    if (!read)
        return false;
    // The batch may arrive in any order; sorting it before the append keeps all of m_derived
    // ascending. upTo stays at the old value when no new run was read.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_derived.insert(m_derived.end(), found.begin(), found.end());
    m_derivedUpTo = upTo;
    return true;
}

bool RunTableModel::reload()
{
    // Derived figures are needed only for the hit-figure columns. On any failure the model keeps
    // its old rows.
    if ((m_column == ColPeak || m_column == ColConsistency || m_column == ColFlags) && !deriveAll())
        return false;
    auto ids = order();
    if (!ids)
        return false;
    // A full reset, because the row count may change. The cached pages are dropped because page
    // numbers index positions in the old order.
    beginResetModel();
    m_ids = std::move(*ids);
    m_pages.clear();
    m_loaded = true;
    endResetModel();
    return true;
}

// After the first load, a failed derive or order read puts the old column and direction back, and
// the view keeps showing the previous order.
void RunTableModel::sort(int column, Qt::SortOrder direction)
{
    if (!m_loaded) {
        // The view's first sort, before anything was read: reload() reads
        // in this order.
        m_column = column;
        m_direction = direction;
        return;
    }
    const int oldColumn = m_column;
    const Qt::SortOrder oldDirection = m_direction;
    m_column = column;
    m_direction = direction;
    if ((column == ColPeak || column == ColConsistency || column == ColFlags) && !deriveAll()) {
        m_column = oldColumn;
        m_direction = oldDirection;
        return;
    }
    auto ids = order();
    if (!ids) {
        m_column = oldColumn;
        m_direction = oldDirection;
        return;
    }
    emit layoutAboutToBeChanged();
    // The current and selected rows stay on their runs.
    const QModelIndexList before = persistentIndexList();
    std::vector<int64_t> runs;
    // Records the run under each persistent index before m_ids is replaced, so each index can be
    // matched to its run again afterwards.
    for (const QModelIndex& i : before)
        runs.push_back(m_ids[static_cast<size_t>(i.row())]);
    m_ids = std::move(*ids);
    m_pages.clear();
    std::unordered_map<int64_t, int> rowOfRun;
    rowOfRun.reserve(runs.size());
    // Starts every remembered run at -1. A run missing from the new order then maps to index(-1,
    // column), which is invalid, so its persistent index is dropped.
    for (const int64_t id : runs)
        rowOfRun[id] = -1;
    for (size_t row = 0; row < m_ids.size(); ++row) {
        if (const auto it = rowOfRun.find(m_ids[row]); it != rowOfRun.end())
            it->second = static_cast<int>(row);
    }
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(rowOfRun[runs[static_cast<size_t>(k)]], before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// A linear scan over the current order.
int RunTableModel::rowOf(int64_t id) const
{
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

// Rows from a cached page already hold their analysis. Otherwise the run is read and analysed here
// without being added to the cache, and nullopt means it is gone or the store failed.
std::optional<RunRow> RunTableModel::run(int64_t id) const
{
    for (const auto& page : m_pages) {
        for (const RunRow& r : page.second) {
            if (r.stored.id == id)
                return r;
        }
    }
    auto found = m_store.runsWithIds({id});
    if (!found || found->empty())
        return std::nullopt;
    RunRow r{std::move(found->front()), {}};
    r.analysis = analyseRun(r.stored.run.hits);
    return r;
}

// Finds the page that holds the row: with 128 rows to a page, row 300 is on page 2, which starts
// at 256, at offset 44. On a miss the page is read, put at the front, and the least recently used
// page past kPagesKept is dropped. On a hit the page is moved to the front. The pointer points
// into a list node, so it stays valid until that page is evicted or m_pages is cleared. Returns
// nullptr when the store fails.
const RunRow* RunTableModel::rowAt(int row) const
{
    const int page = row / kPageRows;
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& p) { return p.first == page; });
    if (it == m_pages.end()) {
        const size_t first = static_cast<size_t>(page) * kPageRows;
        const size_t last = std::min(m_ids.size(), first + kPageRows);
        const std::vector<int64_t> ids(m_ids.begin() + static_cast<std::ptrdiff_t>(first),
                                       m_ids.begin() + static_cast<std::ptrdiff_t>(last));
        auto runs = m_store.runsWithIds(ids);
        if (!runs)
            return nullptr;
        // In the order of the table; a run deleted meanwhile leaves a gap.
        std::unordered_map<int64_t, size_t> place;
        for (size_t i = 0; i < ids.size(); ++i)
            place[ids[i]] = i;
        // A slot that no returned run fills stays default-constructed; data() treats a row whose
        // id is 0 as empty.
        std::vector<RunRow> rows(ids.size());
        for (StoredRun& s : *runs) {
            RunRow& r = rows[place[s.id]];
            r.analysis = analyseRun(s.run.hits);
            r.stored = std::move(s);
        }
        m_pages.emplace_front(page, std::move(rows));
        if (m_pages.size() > kPagesKept)
            m_pages.pop_back();
        it = m_pages.begin();
    } else if (it != m_pages.begin()) {
        // splice moves the node without copying it, so earlier pointers into the page stay valid.
        m_pages.splice(m_pages.begin(), m_pages, it);
        it = m_pages.begin();
    }
    return &it->second[static_cast<size_t>(row - page * kPageRows)];
}

int RunTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int RunTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant RunTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColDate: return Text::tr("Date");
    case ColScore: return Text::tr("Score");
    case ColA: return QStringLiteral("A");
    case ColB: return QStringLiteral("B");
    case ColPeak: return Text::tr("Peak/s");
    case ColConsistency: return Text::tr("Consistency");
    case ColFlags: return Text::tr("Flags");
    default: return {};
    }
}

// The id and alignment roles are answered from m_ids alone. Only the display and tooltip roles
// make rowAt read a page from the store.
QVariant RunTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_ids.size()))
        return {};
    if (role == kIdRole)
        return QVariant::fromValue<qint64>(m_ids[static_cast<size_t>(index.row())]);
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColDate || index.column() == ColFlags ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const RunRow* row = rowAt(index.row());
    if (!row || row->stored.id == 0)
        return {};
    const ShotRun& run = row->stored.run;
    const RunAnalysis& a = row->analysis;
    if (role == Qt::ToolTipRole) {
        if (index.column() == ColFlags && a.flags)
            return flagsLong(a);
        if (index.column() == ColScore && run.newBest)
            return Text::tr("A new best score");
        return {};
    }
    switch (index.column()) {
    case ColDate: return QString::fromStdString(localDateTime(run.startedAt));
    case ColScore: return run.newBest ? QStringLiteral("\u2605 %1").arg(run.score) : QString::number(run.score);
    case ColA: return run.aCount;
    case ColB: return run.bCount;
    case ColPeak: return a.peak;
    case ColConsistency: return QString::fromStdString(variationText(a.variation));
    case ColFlags: return QString::fromStdString(flagText(a));
    default: return {};
    }
}

} // namespace tw
