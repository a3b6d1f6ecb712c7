#include "platform/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "platform/device_window.h"
#include "platform/history/qt_run_history.h"

namespace tw {

namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The handler only counts and writes to a pipe; the event loop reads it.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_seen[NSIG] = {};

void onEndingSignal(int sig)
{
    if (g_seen[sig] != 0) {
        // Again: whatever keeps the program from ending, the signal's own
        // course ends it.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_seen[sig] = 1;
    const char byte = 1;
    [[maybe_unused]] const auto n = write(g_pipe[1], &byte, 1);
}

SessionEnd* g_sessionEnd = nullptr;
QtMessageHandler g_nextHandler = nullptr;

// Qt's X11 platform says this just before it calls exit(1), on the window's
// thread, when the connection to the display has broken (Xlib's I/O error
// handler says "The X11 connection broke: ..." before it exits too).
bool displayBroke(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_nextHandler)
        g_nextHandler(type, context, message);
    if (g_sessionEnd && displayBroke(type, message) && QThread::currentThread() == qGuiApp->thread())
        g_sessionEnd->displayLost();
}

} // namespace

SessionEnd::SessionEnd(DeviceWindow& window, QtRunHistory& history) : m_window(window), m_history(history)
{
    g_sessionEnd = this;
    g_nextHandler = qInstallMessageHandler(onMessage);

    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SessionEnd::onSignal);
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int sig : kEndingSignals)
            sigaction(sig, &action, nullptr);
    }

    // A session manager asks before it ends the session, and ends it by
    // closing the windows, which saves everything the way Exit does.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        m_window.saveNow();
        m_history.flush();
    });
    // A session that ends under us still stores the settings, as closing the
    // window does (on the startup error path too).
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_window.device().ended())
            m_window.close();
    });
}

SessionEnd::~SessionEnd()
{
    qInstallMessageHandler(g_nextHandler);
    g_sessionEnd = nullptr;
}

void SessionEnd::onSignal()
{
    char byte;
    while (read(g_pipe[0], &byte, 1) > 0) {
    }
    m_window.close();
}

void SessionEnd::displayLost()
{
    if (std::exchange(m_displayLost, true))
        return;
    // Qt's exit follows at once and runs no destructor of ours: the history
    // is written and closed here.
    m_window.displayLost();
    m_history.close();
}

} // namespace tw
