// tapwick: the desktop program. Checks its surroundings, starts the device
// window and runs until the device ends.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/device_window.h"
#include "platform/history/history_cli.h"
#include "platform/history/history_module.h"
#include "platform/history/history_store.h"
#include "platform/history/qt_run_history.h"
#include "platform/ini_file_store.h"
#include "platform/input/controller_bindings.h"
#include "platform/input/controllers.h"
#include "platform/input/controllers_cli.h"
#include "platform/local_clock.h"
#include "platform/pictures.h"
#include "platform/session_end.h"
#include "platform/std_random.h"
#include "platform/translations.h"
#include "platform/version.h"
#include "text/terminal_text.h"

#ifdef TAPWICK_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

// The command line's own texts, in the player's language.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
public:
    static QString usage()
    {
        return tr("Usage: tapwick [--help | --version | --history | --history=csv | --import FILE |\n"
                  "               --controllers]\n"
                  "\n"
                  "Tapwick Advanced 2 - a desktop gadget in the shape of a handheld LCD game that\n"
                  "counts how fast you can hit its buttons, and doubles as clock, stopwatch,\n"
                  "countdown, slot machine and digit-typing race.\n"
                  "\n"
                  "Options:\n"
                  "  --history      print every recorded run, newest first, as a table\n"
                  "  --history=csv  print every recorded run as CSV, hit times included\n"
                  "  --import FILE  add the runs of FILE, a CSV as --history=csv prints it, that\n"
                  "                 the history does not hold yet; only started, hit_ms and\n"
                  "                 hit_buttons are needed (new_best is kept when given)\n"
                  "  --controllers  list the game controllers, whether each can be read, and\n"
                  "                 which of their buttons are A, B, START and SELECT\n"
                  "  --version      print the version\n"
                  "  --help         print this help\n"
                  "\n"
                  "Keys:\n"
                  "  A       SELECT (next mode)\n"
                  "  S       START\n"
                  "  B       A button\n"
                  "  V       B button\n"
                  "  0-9     digits (main row or keypad)\n"
                  "  Z       centre the window on its monitor\n"
                  "\n"
                  "Mouse:\n"
                  "  left click on a painted button   press it\n"
                  "  left drag elsewhere on the body  move the window\n"
                  "  right click on the body          menu: view, always in front, clock, skin,\n"
                  "                                   controllers, history, quit\n"
                  "\n"
                  "Game controllers and arcade sticks play the device too, while one of its\n"
                  "windows is active: by default a gamepad's right face button is A, its\n"
                  "bottom one B, and its START and SELECT are START and SELECT; the menu's\n"
                  "controllers window binds others.\n"
                  "\n"
                  "Settings are kept in $XDG_CONFIG_HOME/TAPWICK/TAPWICK.ini\n"
                  "(~/.config/TAPWICK/TAPWICK.ini when XDG_CONFIG_HOME is not set), the runs in\n"
                  "$XDG_DATA_HOME/TAPWICK/history.sqlite (~/.local/share/TAPWICK/history.sqlite).\n");
    }
    static QString unknownArgument(const char* argument)
    {
        return tr("tapwick: unknown argument '%1'").arg(QString::fromLocal8Bit(argument));
    }
    // `display` is the display that cannot be opened, or empty when none is set.
    static QString noSession(const std::string& display)
    {
        const QString why = display.empty()
                                ? tr("DISPLAY is not set")
                                : tr("cannot open display '%1'").arg(QString::fromLocal8Bit(display.c_str()));
        return tr("tapwick: no graphical session (%1); Tapwick Advanced 2 needs a desktop to show its window").arg(why);
    }
    static QString incomplete(const QString& error)
    {
        return tr("tapwick: %1 (the installation is incomplete)").arg(error);
    }
};

// One line; what it quotes from outside (an argument, a display's name, a
// path) is printed so that a terminal takes no command from it.
void printLine(FILE* to, const QString& text)
{
    std::fputs(tw::terminalSafe(text.toStdString()).c_str(), to);
    std::fputc('\n', to);
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Picks the window system before Qt starts. When there is none, returns the
// X display that cannot be opened, or an empty name when none is set.
std::optional<std::string> chooseDisplay()
{
    const std::string platform = env("QT_QPA_PLATFORM");
    if (!platform.empty() && platform != "xcb")
        return std::nullopt; // the user chose; let Qt judge it
    const std::string display = env("DISPLAY");
    const std::string wayland = env("WAYLAND_DISPLAY");
    if (display.empty() && wayland.empty())
        return std::string();
    bool x11 = platform == "xcb";
    if (platform.empty() && !display.empty()) {
        // A shaped, placed, always-in-front window needs X11; on a Wayland
        // desktop XWayland provides it.
        if (env("XDG_SESSION_TYPE") == "wayland" || !wayland.empty())
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        x11 = true;
    }
#ifdef TAPWICK_HAVE_X11
    if (x11) {
        if (display.empty())
            return std::string();
        Display* d = XOpenDisplay(nullptr);
        if (!d)
            return display;
        XCloseDisplay(d);
    }
#else
    (void)x11;
#endif
    return std::nullopt;
}

// With no session bus, libdbus starts one through dbus-launch the first time
// Qt's accessibility looks for a screen reader: seconds on the window's
// thread, and a daemon that outlives the program. Qt finds a screen reader
// through the session bus, so without one none is listening; the look-up is
// sent where a bus would be, and fails at once.
void noAutolaunchedBus()
{
    if (!env("DBUS_SESSION_BUS_ADDRESS").empty())
        return;
    const std::string runtime = env("XDG_RUNTIME_DIR");
    const std::string socket = (runtime.empty() ? "/run/user/" + std::to_string(getuid()) : runtime) + "/bus";
    struct stat st {};
    if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        return; // libdbus finds the bus there by itself
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        // A session manager restarts the program with the session it was
        // saved in; Qt takes that argument.
        if ((std::strcmp(argv[i], "-session") == 0 || std::strcmp(argv[i], "--session") == 0) && i + 1 < argc) {
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tapwick %s\n", tw::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--history") == 0)
            return tw::printHistory(argc, argv, tw::HistoryFormat::Table);
        if (std::strcmp(argv[i], "--history=csv") == 0)
            return tw::printHistory(argc, argv, tw::HistoryFormat::Csv);
        if (std::strcmp(argv[i], "--import") == 0 && i + 1 < argc)
            return tw::importHistory(argc, argv, argv[i + 1]);
        // Words for the player need the application and its catalogues.
        QCoreApplication app(argc, argv);
        tw::installTranslations();
        if (std::strcmp(argv[i], "--controllers") == 0)
            return tw::printControllers();
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(CommandLine::usage().toUtf8().constData(), stdout);
            return 0;
        }
        printLine(stderr, CommandLine::unknownArgument(argv[i]));
        std::fputs(CommandLine::usage().toUtf8().constData(), stderr);
        return 2;
    }
    if (const std::optional<std::string> missing = chooseDisplay()) {
        QCoreApplication app(argc, argv);
        tw::installTranslations();
        printLine(stderr, CommandLine::noSession(*missing));
        return 1;
    }

    noAutolaunchedBus();
    QApplication app(argc, argv);
    tw::installTranslations();
    QApplication::setApplicationName(QStringLiteral("tapwick"));
    QApplication::setOrganizationName(QStringLiteral("tapwick"));
    // No display name: Qt would append it to every window title, and the
    // error box's title must stand exactly as it is.
    QApplication::setApplicationVersion(QString::fromLatin1(tw::kVersion));
    // The device decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    bool releasesAreReal = false;
#ifdef TAPWICK_HAVE_X11
    // Without this the X server sends a release before every repeated press
    // of a held key, and a busy program can take it for a real release: a
    // key held through a shooting run would count again and again.
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
        releasesAreReal = supported;
    }
#endif

    tw::Pictures pictures;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (const auto error = pictures.load(screen ? screen->devicePixelRatio() : 1.0)) {
        printLine(stderr, CommandLine::incomplete(*error));
        return 1;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icon/tapwick.svg")));

    tw::IniFileStore store;
    tw::QtLocalClock clock;
    tw::StdRandom random;
    // Declared before the window, so it outlives the device and finishes
    // its writes after the last run.
    tw::QtRunHistory history(tw::HistoryStore::defaultPath());
    // Loaded when the history window is first opened, not now.
    tw::HistoryModule historyModule;
    // Bindings live in the settings file beside the device's own keys.
    tw::ControllerBindings bindings(store);
    tw::Controllers controllers(bindings);
    tw::DeviceWindow window(store, clock, random, pictures, &history, &historyModule);
    QObject::connect(
        &window, &tw::DeviceWindow::deviceEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // Signals, a display that goes away and a session manager save what the
    // device holds before the program ends.
    tw::SessionEnd ending(window, history);
    window.useControllers(controllers);
    window.setReleasesAreReal(releasesAreReal);
    window.start();
    controllers.start();
    return app.exec();
}
