// The history window lives in a module of its own, history-window.so, that
// the program loads the first time the window is opened: linking Qt Charts
// into the program would slow every start of the device for a window most
// sessions never open.
//
// The module is found relative to the program: where an installation puts
// it, then beside the program (a build folder). It uses the history store
// and the recorder of the program that loads it, which exports them (see
// history_module.exports).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;

namespace tw {

class QtRunHistory;

// What the module hands over: the version it belongs to, and how to make a
// window over the recorder (a top-level window, not shown yet).
struct HistoryModuleEntry {
    const char* version;
    QWidget* (*createWindow)(QtRunHistory& recorder);
};

// The module's entry point, extern "C": const HistoryModuleEntry* tapwick_history_module();
inline constexpr char kHistoryModuleEntry[] = "tapwick_history_module";
inline constexpr char kHistoryModuleFile[] = "history-window.so";

class HistoryModule {
    Q_DECLARE_TR_FUNCTIONS(HistoryModule)

public:
    // Loads the module from `file`, or when empty from where it belongs.
    explicit HistoryModule(QString file = {});

    // A new history window, or nullptr with the reason in error(). Loads
    // the module on the first call; after a failure the next call tries
    // again. A loaded module stays loaded until the program ends.
    QWidget* createWindow(QtRunHistory& recorder);
    // Why the last createWindow() made no window, in words for the player.
    const QString& error() const { return m_error; }

    // Where the module is looked for when no file is given.
    static QStringList places();

private:
    bool load();

    QString m_file;
    const HistoryModuleEntry* m_entry = nullptr;
    QString m_error;
};

} // namespace tw
