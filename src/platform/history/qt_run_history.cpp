#include "platform/history/qt_run_history.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include "platform/history/history_store.h"

namespace tw {

QtRunHistory::QtRunHistory(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

QtRunHistory::~QtRunHistory()
{
    if (!m_thread)
        return;
    // The connection belongs to the thread that opened it: close it there.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete std::exchange(m_db, nullptr); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

int64_t QtRunHistory::wallClockMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void QtRunHistory::shotRunFinished(const ShotRun& run)
{
    store(run);
}

void QtRunHistory::typeRaceFinished(const TypeRace& race)
{
    store(race);
}

template <typename Item> void QtRunHistory::store(const Item& item)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("history"));
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        m_thread->start(QThread::LowPriority);
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this, item] {
            if (!m_db)
                m_db = new HistoryStore(m_path);
            const bool kept = m_db->append(item);
            const QString message = kept ? QString() : m_db->message();
            QMetaObject::invokeMethod(
                this, [this, kept, message] { report(kept, message); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void QtRunHistory::report(bool kept, const QString& message)
{
    if (message != m_problem) {
        m_problem = message;
        emit problemChanged(m_problem);
    }
    if (kept)
        emit recorded();
}

void QtRunHistory::flush()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
    // Deliver the reports the writes queued for this thread.
    QCoreApplication::sendPostedEvents(this);
}

} // namespace tw
