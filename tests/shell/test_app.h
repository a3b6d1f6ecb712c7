// One QApplication for a shell test executable, on the offscreen platform
// unless the test was told otherwise, with settings and history in scratch
// folders so a test never touches the user's own.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

inline void startApp()
{
    static QTemporaryDir config;
    static QTemporaryDir data;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals go first at exit and a static
    // QApplication would crash tearing down after them.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}
