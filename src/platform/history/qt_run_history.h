// Takes the runs and races the device hands over and keeps them in the
// history database, on a thread of its own, so that a slow disk or another
// instance holding the file never makes the device wait; a run that sets a
// new best is the one exception, written before its best is stored.
//
// Nothing is lost without a word. A run that cannot be written is kept in
// memory and tried again, later and later, and once more at exit; the
// player is told once, and problem() says so until every run is written.
// What is still unwritten at exit goes to a CSV file beside the history, in
// the format of tapwick --history=csv, and standard error says where.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

#include "host/run_history.h"

class QThread;

namespace tw {

class HistoryStore;

class QtRunHistory : public QObject, public RunHistory {
    Q_OBJECT
public:
    // Tried again after the first failure, then twice as long each time.
    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLastRetryMs = 60'000;

    // `path`: the database, by default the user's.
    explicit QtRunHistory(QString path, QObject* parent = nullptr);
    // As close().
    ~QtRunHistory() override;

    int64_t wallClockMs() override;
    void shotRunFinished(const ShotRun& run) override;
    void typeRaceFinished(const TypeRace& race) override;
    void lastRunNotBest() override;

    const QString& path() const { return m_path; }
    // Why runs are waiting to be written; empty when none is.
    const QString& problem() const { return m_problem; }
    // How many runs and races wait to be written.
    size_t unwritten() const { return m_pending.size(); }
    // Waits until everything handed over has been tried.
    void flush();
    // Waits for what is being written, tries what is unwritten once more,
    // and puts what still is beside the history. For the end of the
    // program, also one that cannot wait for its destructors.
    void close();

signals:
    // A run or race is in the database.
    void recorded();
    // problem() has changed.
    void problemChanged(const QString& problem);

private:
    using Item = std::variant<ShotRun, TypeRace>;
    struct Outcome {
        size_t written = 0; // from the front of the batch
        QString message;    // why the rest was not
        int64_t lastRunId = 0;
    };
    void hand(Item item, bool wait);
    // Writes what is pending on the history's thread; `wait` waits for it.
    void writePending(bool wait);
    Outcome writeBatch(const std::vector<Item>& batch);
    void written(const Outcome& outcome);
    void finishInFlight();
    void setProblem(const QString& problem);
    // At exit: what is still unwritten, into a file beside the history.
    void keepUnwritten();

    QString m_path;
    QThread* m_thread = nullptr;  // started with the first run
    QObject* m_worker = nullptr;  // lives in m_thread
    HistoryStore* m_db = nullptr; // used only in m_thread
    std::deque<Item> m_pending;
    bool m_inFlight = false;
    // The last run handed over: still pending, or written with this id.
    bool m_lastRunPending = false;
    int64_t m_lastRunId = 0;
    QTimer m_retry;
    int m_retryMs = kFirstRetryMs;
    bool m_told = false;
    QString m_problem;
};

} // namespace tw
