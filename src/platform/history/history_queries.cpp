// Reading the history back: runs and races one at a time or all at once,
// in the order of a stored figure, and summed up by period for the chart.
#include "platform/history/history_store.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include <charconv>
#include <string_view>

#include "analysis/hits_codec.h"

namespace tw {

namespace {

QVariant id(int64_t value)
{
    return QVariant::fromValue<qint64>(value);
}

} // namespace

// The columns readRun() reads, hits no longer than the bound: a blob of
// megabytes is cut in SQLite, before it is copied. A reader never migrates,
// so an older file it reads as it stands has no source for its runs.
QString HistoryStore::runColumns()
{
    const std::optional<int> version = m_db.version();
    const bool hasSource = !version || *version >= history_schema::kSourceSince;
    return QStringLiteral("id, started_at, score, a_count, b_count, new_best, substr(hits, 1, %1), %2")
        .arg(2 * kMaxRunHits)
        .arg(hasSource ? QStringLiteral("source") : QStringLiteral("''"));
}

std::optional<StoredRun> HistoryStore::readRun(const QSqlQuery& q)
{
    StoredRun r;
    r.id = q.value(0).toLongLong();
    r.run.startedAt = q.value(1).toLongLong();
    r.run.score = q.value(2).toInt();
    r.run.aCount = q.value(3).toInt();
    r.run.bCount = q.value(4).toInt();
    r.run.newBest = q.value(5).toInt() != 0;
    const QByteArray blob = q.value(6).toByteArray();
    auto hits = decodeHits(std::string_view(blob.constData(), static_cast<size_t>(blob.size())));
    if (!hits) {
        m_db.fail(Problem::Damaged, QStringLiteral("run %1 holds an odd number of bytes of hits").arg(r.id));
        return std::nullopt;
    }
    r.run.hits = std::move(*hits);
    r.run.source = q.value(7).toString().toStdString();
    return r;
}

bool HistoryStore::eachRun(const std::function<bool(const StoredRun&)>& take, int64_t afterId)
{
    return m_db.select(
        QStringLiteral("SELECT %1 FROM runs WHERE id > ? ORDER BY started_at DESC, id DESC").arg(runColumns()),
        {id(afterId)}, [&](const QSqlQuery& q) {
            const std::optional<StoredRun> run = readRun(q);
            return run && take(*run);
        });
}

bool HistoryStore::eachRace(const std::function<bool(const StoredRace&)>& take)
{
    return m_db.select(
        QStringLiteral("SELECT id, started_at, elapsed_ms FROM races ORDER BY started_at DESC, id DESC"), {},
        [&](const QSqlQuery& q) {
            return take({q.value(0).toLongLong(), TypeRace{q.value(1).toLongLong(), q.value(2).toLongLong()}});
        });
}

std::optional<std::vector<StoredRun>> HistoryStore::runs(int64_t afterId)
{
    std::vector<StoredRun> out;
    const bool ok = m_db.select(
        QStringLiteral("SELECT %1 FROM runs WHERE id > ? ORDER BY started_at DESC, id DESC").arg(runColumns()),
        {id(afterId)}, [&](const QSqlQuery& q) {
            std::optional<StoredRun> run = readRun(q);
            if (run)
                out.push_back(std::move(*run));
            return run.has_value();
        });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<StoredRace>> HistoryStore::races(int64_t afterId)
{
    std::vector<StoredRace> out;
    const bool ok = m_db.select(
        QStringLiteral("SELECT id, started_at, elapsed_ms FROM races WHERE id > ? "
                       "ORDER BY started_at DESC, id DESC"),
        {id(afterId)}, [&](const QSqlQuery& q) {
            out.push_back({q.value(0).toLongLong(), TypeRace{q.value(1).toLongLong(), q.value(2).toLongLong()}});
            return true;
        });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<HistoryStore::RunSummary> HistoryStore::runSummary()
{
    RunSummary out;
    const bool ok = m_db.select(QStringLiteral("SELECT (SELECT MAX(id) FROM runs), (SELECT MIN(started_at) FROM runs), "
                                               "(SELECT MAX(started_at) FROM runs)"),
                                {}, [&](const QSqlQuery& q) {
                                    out = {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
                                    return true;
                                });
    return ok ? std::optional(out) : std::nullopt;
}

std::optional<HistoryStore::RunMaxima> HistoryStore::runMaxima()
{
    RunMaxima out;
    const bool ok = m_db.select(QStringLiteral("SELECT MAX(score), MAX(a_count), MAX(b_count) FROM runs"), {},
                                [&](const QSqlQuery& q) {
                                    out = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
                                    return true;
                                });
    return ok ? std::optional(out) : std::nullopt;
}

std::optional<std::vector<int64_t>> HistoryStore::runIds(RunOrder order, bool ascending)
{
    const char* column = order == RunOrder::Score ? "score"
                         : order == RunOrder::A   ? "a_count"
                         : order == RunOrder::B   ? "b_count"
                                                  : "started_at";
    // As one text of all the ids: a hundred thousand rows through Qt SQL
    // cost more than reading their numbers back from one.
    QByteArray text;
    const bool ok = m_db.select(
        QStringLiteral("SELECT CAST(group_concat(id) AS BLOB) FROM (SELECT id FROM runs ORDER BY %1 %2, id DESC)")
            .arg(QLatin1String(column), ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")),
        {}, [&](const QSqlQuery& q) {
            text = q.value(0).toByteArray();
            return true;
        });
    if (!ok)
        return std::nullopt;
    std::vector<int64_t> out;
    const char* at = text.constData();
    const char* const end = at + text.size();
    while (at < end) {
        int64_t value = 0;
        at = std::from_chars(at, end, value).ptr + 1;
        out.push_back(value);
    }
    return out;
}

std::optional<std::vector<StoredRun>> HistoryStore::runsWithIds(const std::vector<int64_t>& ids)
{
    std::vector<StoredRun> out;
    if (ids.empty())
        return out;
    // The ids are numbers, so they go into the statement as they are.
    QStringList list;
    list.reserve(static_cast<qsizetype>(ids.size()));
    for (const int64_t i : ids)
        list << QString::number(i);
    const bool ok = m_db.select(
        QStringLiteral("SELECT %1 FROM runs WHERE id IN (%2)").arg(runColumns(), list.join(QLatin1Char(','))), {},
        [&](const QSqlQuery& q) {
            std::optional<StoredRun> run = readRun(q);
            if (run)
                out.push_back(std::move(*run));
            return run.has_value();
        });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<HistoryStore::RunPoint>> HistoryStore::runPoints()
{
    std::vector<RunPoint> out;
    const bool ok = m_db.select(
        QStringLiteral("SELECT id, started_at, score FROM runs ORDER BY started_at, id"), {}, [&](const QSqlQuery& q) {
            out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt()});
            return true;
        });
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<HistoryStore::ScoreBucket>> HistoryStore::scoreBuckets(Period period)
{
    const auto span = runSummary();
    if (!span)
        return std::nullopt;
    std::vector<ScoreBucket> out;
    if (span->lastId == 0)
        return out;
    // The periods' bounds are local midnights, found here, where summer
    // time is known; each period is then one range of the index of scores
    // by date, so no run is read twice and none is sorted.
    const auto opening = [period](const QDate& day) {
        return period == Period::Month  ? QDate(day.year(), day.month(), 1)
               : period == Period::Week ? day.addDays(1 - day.dayOfWeek())
                                        : day;
    };
    const auto next = [period](const QDate& start) {
        return period == Period::Month ? start.addMonths(1) : start.addDays(period == Period::Week ? 7 : 1);
    };
    const QDate last = QDateTime::fromMSecsSinceEpoch(span->lastStart).date();
    // With one max() in the query, SQLite takes the other columns from the
    // row that has it: the best run of the period.
    const QString sql = QStringLiteral("SELECT COUNT(*), AVG(score), MAX(score), id, started_at FROM runs "
                                       "WHERE started_at >= ? AND started_at < ?");
    for (QDate start = opening(QDateTime::fromMSecsSinceEpoch(span->firstStart).date()); start <= last;
         start = next(start)) {
        ScoreBucket b;
        b.start = start.startOfDay().toMSecsSinceEpoch();
        const int64_t end = next(start).startOfDay().toMSecsSinceEpoch();
        const bool ok = m_db.select(sql, {id(b.start), id(end)}, [&](const QSqlQuery& q) {
            b.count = q.value(0).toLongLong();
            b.mean = q.value(1).toDouble();
            b.best = {q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(2).toInt()};
            return true;
        });
        if (!ok)
            return std::nullopt;
        if (b.count > 0)
            out.push_back(b);
    }
    return out;
}

} // namespace tw
