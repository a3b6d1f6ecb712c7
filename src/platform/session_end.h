// However the session ends under the program, what the device holds is saved
// before the program goes: the settings, the best score and the runs still
// held back for input that could come late.
//
// - SIGTERM (a logout, kill), SIGINT (Ctrl+C), SIGHUP (the terminal closed)
//   and SIGQUIT (Ctrl+\) close the window the way Exit does. SIGQUIT drops
//   its core dump the first time: a dump taken after the save shows nothing
//   worth having, and a crash reporter would take a player's Ctrl+\ for a
//   crash. The same signal a second time takes its own course at once, so a
//   program that could not end (whatever held it) still ends, and a second
//   SIGQUIT dumps core as usual.
// - A display that goes away (a logout, the desktop crashing): Qt's X11
//   platform then ends the program with exit(1) from inside its event loop,
//   and nothing is closed. Its last word is a warning; the save runs there,
//   on the window's thread, before Qt's exit.
// - A session manager that asks the program to commit its data: everything
//   final is saved, and the device plays on (a logout may still be
//   cancelled).
#pragma once

#include <QObject>

namespace tw {

class DeviceWindow;
class QtRunHistory;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // One for the program's life, made once the application is.
    SessionEnd(DeviceWindow& window, QtRunHistory& history);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // The display has gone and Qt is about to end the program.
    void displayLost();

private:
    void onSignal();

    DeviceWindow& m_window;
    QtRunHistory& m_history;
    bool m_displayLost = false;
};

} // namespace tw
