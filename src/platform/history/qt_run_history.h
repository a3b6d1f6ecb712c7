// Takes the runs and races the device hands over and keeps them in the
// history database, on a thread of its own, so that a slow disk or another
// instance holding the file never makes the device wait.
#pragma once

#include <QObject>
#include <QString>

#include "host/run_history.h"

class QThread;

namespace tw {

class HistoryStore;

class QtRunHistory : public QObject, public RunHistory {
    Q_OBJECT
public:
    // `path`: the database, by default the user's.
    explicit QtRunHistory(QString path, QObject* parent = nullptr);
    // Finishes the writes in hand first.
    ~QtRunHistory() override;

    int64_t wallClockMs() override;
    void shotRunFinished(const ShotRun& run) override;
    void typeRaceFinished(const TypeRace& race) override;

    const QString& path() const { return m_path; }
    // What kept the last run or race out of the database; empty when it
    // was kept (or nothing was handed over yet).
    const QString& problem() const { return m_problem; }
    // Waits until everything handed over has been tried.
    void flush();

signals:
    // A run or race is in the database.
    void recorded();
    // problem() has changed.
    void problemChanged(const QString& problem);

private:
    template <typename Item> void store(const Item& item);
    void report(bool kept, const QString& message);

    QString m_path;
    QThread* m_thread = nullptr;  // started with the first run
    QObject* m_worker = nullptr;  // lives in m_thread
    HistoryStore* m_db = nullptr; // used only in m_thread
    QString m_problem;
};

} // namespace tw
