/*
 * Records finished shot runs and TYPE races in the history database on a background thread that
 * starts with the first item handed over. Items queue in m_pending; writePending sends a copy of
 * the queue to the worker, and written() runs back on the owner thread, drops what was stored and
 * emits recorded(). Only one batch is in flight at a time. After a failure the rest stay queued
 * and a timer retries with growing waits. close() makes a final blocking try, closes the store on
 * its own thread and saves what is still unwritten as CSV files.
 */
#include "platform/history/qt_run_history.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "analysis/history_report.h"
#include "analysis/run_analysis.h"
#include "platform/history/history_store.h"
#include "platform/posix_files.h"
#include "text/terminal_text.h"

namespace tw {

namespace {

// One line on standard error; it names paths and SQLite's words.
void tell(const QString& line)
{
    std::fprintf(stderr, "tapwick: %s\n", terminalSafe(line.toStdString()).c_str());
}

} // namespace

QtRunHistory::QtRunHistory(QString path, QObject* parent) : QObject(parent), m_path(std::move(path))
{
    m_retry.setSingleShot(true);
    // The timer is started only by written() after a failure; a retry does not block the caller.
    connect(&m_retry, &QTimer::timeout, this, [this] { writePending(false); });
}

QtRunHistory::~QtRunHistory()
{
    close();
}

void QtRunHistory::close()
{
    if (!m_thread)
        return;
    m_retry.stop();
    // The batch in hand, and any it starts; then one last try for what is
    // still unwritten.
    flush();
    // written(), delivered inside flush(), may have restarted the timer after a failure, so it is
    // stopped again and the blocking try below is the last.
    m_retry.stop();
    writePending(true);
    // The connection belongs to the thread that opened it: close it there.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete std::exchange(m_db, nullptr); }, Qt::BlockingQueuedConnection);
    // The worker is deleted only after its thread has stopped, so nothing queued to it can still
    // run.
    m_thread->quit();
    m_thread->wait();
    delete std::exchange(m_worker, nullptr);
    delete std::exchange(m_thread, nullptr);
    if (!m_pending.empty())
        keepUnwritten();
    m_pending.clear();
}

int64_t QtRunHistory::wallClockMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void QtRunHistory::shotRunFinished(const ShotRun& run)
{
    // A new best waits for its run to be written: the best is stored next.
    hand(run, run.newBest);
    // True only when this run is still queued after the write, which happens when the write
    // failed.
    m_lastRunPending = !m_pending.empty() && std::holds_alternative<ShotRun>(m_pending.back()) &&
                       std::get<ShotRun>(m_pending.back()) == run;
}

void QtRunHistory::typeRaceFinished(const TypeRace& race)
{
    hand(race, false);
}

void QtRunHistory::lastRunNotBest()
{
    if (m_lastRunPending) {
        // Still in memory, so the flag is cleared before the run is ever stored.
        std::get<ShotRun>(m_pending.back()).newBest = false;
        return;
    }
    // m_lastRunId stays 0 until a run has been stored during this session.
    if (!m_thread || m_lastRunId == 0)
        return;
    const int64_t id = m_lastRunId;
    // Queued behind any batch already sent to the worker, so it reaches the run stored last.
    QMetaObject::invokeMethod(
        m_worker, [this, id] { m_db->clearNewBest(id); }, Qt::QueuedConnection);
}

void QtRunHistory::hand(Item item, bool wait)
{
    if (!m_thread) {
        // The worker is a plain QObject used only as the receiver that makes queued lambdas run on
        // this thread.
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("history"));
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        m_thread->start(QThread::LowPriority);
    }
    m_pending.push_back(std::move(item));
    // While the file is in trouble, a new run waits for the next try,
    // unless its best is about to be stored.
    if (!m_retry.isActive() || wait)
        writePending(wait);
}

void QtRunHistory::finishInFlight()
{
    if (!m_thread)
        return;
    // An empty blocking call returns only after every call queued earlier on the worker has run,
    // including the batch in flight.
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
    // Deliver the outcome the write queued for this thread.
    QCoreApplication::sendPostedEvents(this);
}

void QtRunHistory::writePending(bool wait)
{
    if (wait && m_inFlight)
        finishInFlight();
    // m_inFlight stays true until written() runs, which keeps two batches from storing the same
    // items.
    if (m_inFlight || m_pending.empty() || !m_thread)
        return;
    m_inFlight = true;
    // A copy: items leave m_pending only in written(), so a failed batch leaves them for the retry
    // and for close().
    std::vector<Item> batch(m_pending.begin(), m_pending.end());
    if (wait) {
        Outcome outcome;
        QMetaObject::invokeMethod(
            m_worker, [this, &batch, &outcome] { outcome = writeBatch(batch); }, Qt::BlockingQueuedConnection);
        // Capturing by reference is sound here because the blocking call returns only after the
        // lambda has run.
        written(outcome);
        return;
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this, batch = std::move(batch)] {
            const Outcome outcome = writeBatch(batch);
            QMetaObject::invokeMethod(
                this, [this, outcome] { written(outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QtRunHistory::Outcome QtRunHistory::writeBatch(const std::vector<Item>& batch)
{
    if (!m_db)
        m_db = new HistoryStore(m_path);
    Outcome outcome;
    for (const Item& item : batch) {
        const bool kept = std::visit([this](const auto& i) { return m_db->append(i); }, item);
        // Stops at the first failure, so what is stored is always a prefix of the batch, in order.
        if (!kept) {
            outcome.message = m_db->message();
            break;
        }
        if (std::holds_alternative<ShotRun>(item))
            outcome.lastRunId = m_db->lastRunId();
        ++outcome.written;
    }
    return outcome;
}

void QtRunHistory::written(const Outcome& outcome)
{
    m_inFlight = false;
    // Example: five queued, a batch of three writes two then fails; two are erased and three
    // remain, including any handed over meanwhile.
    const size_t done = std::min(outcome.written, m_pending.size());
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
    if (outcome.lastRunId != 0)
        m_lastRunId = outcome.lastRunId;
    if (m_pending.empty())
        m_lastRunPending = false;
    if (done > 0)
        emit recorded();
    if (outcome.message.isEmpty()) {
        // Success resets the wait and m_told, so the next failure is told on standard error again.
        m_retryMs = kFirstRetryMs;
        m_retry.stop();
        m_told = false;
        setProblem({});
        // Handed over while this batch was being written.
        writePending(false);
        return;
    }
    setProblem(tr("Not recorded yet: %1. They are kept and tried again until the program ends. %2")
                   .arg(m_pending.size())
                   .arg(outcome.message));
    if (!m_told) {
        m_told = true;
        tell(m_problem);
    }
    // With a first wait of F the tries come after F, 2F, 4F, and so on, until the wait reaches
    // kLastRetryMs.
    m_retry.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, kLastRetryMs);
}

void QtRunHistory::setProblem(const QString& problem)
{
    // The text includes the count, so problemChanged fires again when the number of unwritten
    // items changes.
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged(m_problem);
}

void QtRunHistory::keepUnwritten()
{
    std::string runs = kRunsCsvHeader;
    std::string races = "started_ms,elapsed_ms\n";
    size_t runCount = 0;
    size_t raceCount = 0;
    for (const Item& item : m_pending) {
        if (const auto* run = std::get_if<ShotRun>(&item)) {
            runs += runCsvLine(*run, analyseRun(run->hits));
            ++runCount;
        } else {
            const auto& race = std::get<TypeRace>(item);
            races += std::to_string(race.startedAt) + ',' + std::to_string(race.elapsedMs) + '\n';
            ++raceCount;
        }
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Beside the history, or where temporary files go when that folder
    // cannot take it (a full disk holds the history too).
    QStringList done;
    QString why;
    // Both files go to the same folder; a file written before a failure is removed and the next
    // folder tried.
    for (const QString& folder : {QFileInfo(m_path).absolutePath(), QDir::tempPath()}) {
        done.clear();
        bool ok = true;
        for (const auto& [count, text, name] :
             {std::tuple{runCount, &runs, QStringLiteral("history-unsaved-%1.csv")},
              std::tuple{raceCount, &races, QStringLiteral("history-unsaved-%1-races.csv")}}) {
            // A kind with nothing unwritten gets no file.
            if (count == 0)
                continue;
            const QString file = folder + QLatin1Char('/') + name.arg(stamp);
            posix::Fault fault;
            if (!posix::createFile(QFile::encodeName(file).toStdString(), *text, fault)) {
                why = QString::fromStdString(fault.systemText());
                ok = false;
                break;
            }
            done << QDir::toNativeSeparators(file);
        }
        if (ok)
            break;
        for (const QString& file : done)
            QFile::remove(file);
        done.clear();
    }
    // Empty only when both folders failed; `why` then holds the last folder's reason.
    if (!done.isEmpty())
        tell(tr("%1 runs and %2 TYPE races could not be recorded in %3; they are in %4.")
                 .arg(runCount)
                 .arg(raceCount)
                 .arg(QDir::toNativeSeparators(m_path), done.join(QStringLiteral(", "))));
    else
        tell(tr("%1 runs and %2 TYPE races could not be recorded in %3, nor kept beside it (%4): they are lost.")
                 .arg(runCount)
                 .arg(raceCount)
                 .arg(QDir::toNativeSeparators(m_path), why));
}

void QtRunHistory::flush()
{
    if (!m_thread)
        return;
    // A batch that ends may start the next, with what came meanwhile.
    do
        finishInFlight();
    while (m_inFlight);
}

} // namespace tw
