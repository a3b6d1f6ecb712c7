#include "platform/history/history_launcher.h"

#include <QMessageBox>
#include <QWidget>

#include "platform/history/history_module.h"

namespace tw {

HistoryLauncher::~HistoryLauncher()
{
    delete m_window;
    delete m_problem;
}

void HistoryLauncher::open()
{
    if (!available())
        return;
    if (!m_window) {
        // A window of its own, not a child: it must not share the device's
        // frameless, always-in-front nature.
        m_window = m_module->createWindow(*m_history);
        if (!m_window) {
            showProblem(m_module->error());
            return;
        }
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        if (m_problem)
            m_problem->close();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HistoryLauncher::showProblem(const QString& reason)
{
    // Not modal: the device plays on while the box waits.
    if (!m_problem) {
        m_problem = new QMessageBox(QMessageBox::Warning, QStringLiteral("記録 — Tapwick Advanced 2"), QString(),
                                    QMessageBox::Ok);
        m_problem->setObjectName(QStringLiteral("historyProblem"));
        // The reason names a path and the loader's words.
        m_problem->setTextFormat(Qt::PlainText);
        m_problem->setWindowModality(Qt::NonModal);
        m_problem->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_problem->setText(tr("The history window cannot be opened. %1").arg(reason));
    m_problem->setInformativeText(tr("Every run is still recorded, and tapwick --history lists them. "
                                     "Installing Tapwick Advanced 2 again should bring the window back."));
    m_problem->show();
    m_problem->raise();
    m_problem->activateWindow();
}

} // namespace tw
