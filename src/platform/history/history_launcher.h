// Opens the 記録 window from the device: loads its module the first time,
// brings an open window to the front, and says so in a message box when the
// module cannot be loaded. The device plays on either way.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace tw {

class HistoryModule;
class QtRunHistory;

class HistoryLauncher {
    Q_DECLARE_TR_FUNCTIONS(HistoryLauncher)

public:
    // Without a recorder or a module there is no window to open.
    HistoryLauncher(QtRunHistory* history, HistoryModule* module) : m_history(history), m_module(module) {}
    ~HistoryLauncher();
    HistoryLauncher(const HistoryLauncher&) = delete;
    HistoryLauncher& operator=(const HistoryLauncher&) = delete;

    bool available() const { return m_history && m_module; }
    // Opens the window, or brings it to the front.
    void open();

private:
    void showProblem(const QString& reason);

    QtRunHistory* m_history;
    HistoryModule* m_module;
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_problem;
};

} // namespace tw
