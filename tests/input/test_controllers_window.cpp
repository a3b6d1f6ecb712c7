// The controllers window over real discovery and reading: run inside
// tapwick-fake-pad, which serves /dev/input with a pad (event3) and a stick
// that refuses to open (event4), and takes commands at $TAPWICK_FAKE_PAD.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "../shell/open_watch.h"
#include "../shell/test_app.h"
#include "platform/ini_file_store.h"
#include "platform/input/controllers.h"
#include "platform/input/controllers_window.h"

namespace tw {
namespace {

// Sends one command line to the fake's socket at $TAPWICK_FAKE_PAD and returns its answer up to
// the newline; a failed connect or write returns an empty string.
std::string pad(const std::string& line)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf cuts a path longer than sun_path instead of writing past it.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", qgetenv("TAPWICK_FAKE_PAD").constData());
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string out = line + "\n";
        if (write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            char c;
            // Reads one byte at a time and stops at the newline, so nothing after the first line
            // is taken.
            while (read(fd, &c, 1) == 1 && c != '\n')
                answer += c;
        }
    }
    close(fd);
    return answer;
}

// Runs the event loop in slices of at most 10 ms until done holds or ms have passed, then checks
// done once more so a late success still counts.
bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// What a screen reader says for a widget.
QString spoken(QObject* o)
{
    // Empty when Qt has no accessible interface for the object.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

class ControllersWindowTest : public ::testing::Test {
protected:
    // The settings file the controllers start with.
    virtual std::string settings() const { return {}; }

    void SetUp() override
    {
        // Without the fake's socket the fixture, and every test built on it, is skipped.
        if (qEnvironmentVariableIsEmpty("TAPWICK_FAKE_PAD"))
            GTEST_SKIP() << "runs inside tapwick-fake-pad only";
        startApp();
        const QString ini = dir.filePath(QStringLiteral("TAPWICK.ini"));
        // The file is written only when a fixture supplies settings; otherwise nothing is written
        // before the store is made.
        if (!settings().empty())
            std::ofstream(ini.toStdString()) << settings();
        store = std::make_unique<IniFileStore>(ini.toStdString());
        bindings = std::make_unique<ControllerBindings>(*store);
        controllers = std::make_unique<Controllers>(*bindings);
        controllers->start();
        window = std::make_unique<ControllersWindow>(*controllers);
        window->show();
        // Nodes are opened off the window's thread: the pad and the stick
        // are listed, and the pad read, a moment after the start.
        ASSERT_TRUE(waitFor([&] {
            // Both nodes must be listed, and the fake must answer ok 1 monotonic about event3's
            // clients, before a test begins.
            return tree()->topLevelItemCount() == 2 && pad("clients event3") == "ok 1 monotonic";
        })) << rows().toStdString();
    }

    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>(QStringLiteral("controllers")); }
    QString rows() const
    {
        QString out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = tree()->topLevelItem(i);
            // One line per row: the name, the node and the status, split by bars.
            out += it->text(0) + u'|' + it->text(1) + u'|' + it->text(2) + u'\n';
        }
        return out;
    }
    QString label(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QLabel* labelNamed(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name)); }
    int rowOf(const QString& node) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (tree()->topLevelItem(i)->text(1) == node)
                return i;
        }
        // -1 when no row shows the node.
        return -1;
    }
    void choose(int row) { tree()->setCurrentItem(tree()->topLevelItem(row)); }

    // Each object holds a reference to the one declared before it, so members are destroyed newest
    // first, window before controllers before bindings before store, with the directory last.
    QTemporaryDir dir;
    std::unique_ptr<IniFileStore> store;
    std::unique_ptr<ControllerBindings> bindings;
    std::unique_ptr<Controllers> controllers;
    std::unique_ptr<ControllersWindow> window;
};

TEST_F(ControllersWindowTest, ListsEachControllerReadableOrWithWhatToDo)
{
    // The stick at event4 is listed even though it cannot be opened.
    EXPECT_EQ(rows(), QStringLiteral("Wireless Controller|event3|Ready\nArcade Stick|event4|Not readable\n"));
    choose(0);
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("problem"))->isVisibleTo(window.get()));
    EXPECT_EQ(label("bound-A"), QStringLiteral("BTN_EAST"));
    EXPECT_EQ(label("bound-SELECT"), QStringLiteral("BTN_SELECT"));
    choose(1);
    const QString problem = label("problem");
    // The problem text gives the cause and the node's path.
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Not readable: permission denied."))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("/dev/input/event4"))) << problem.toStdString();
    EXPECT_FALSE(window->findChild<QGroupBox*>()->isVisibleTo(window.get())) << "nothing to bind on it";

    // Given access (as udev does when it has set up a new node), it is read
    // at once.
    ASSERT_EQ(pad("unlock event4"), "ok");
    EXPECT_TRUE(waitFor([&] { return rows().endsWith(QStringLiteral("Arcade Stick|event4|Ready\n")); }))
        << rows().toStdString();
    // The fake now gives the same answer about event4's clients that it gave for the pad at
    // startup.
    EXPECT_TRUE(waitFor([&] { return pad("clients event4") == "ok 1 monotonic"; }));
    EXPECT_TRUE(window->findChild<QGroupBox*>()->isVisibleTo(window.get()));
    EXPECT_EQ(label("bound-A"), QStringLiteral("BTN_TRIGGER"));
    // Puts event4 back to refusing opens.
    ASSERT_EQ(pad("lock event4"), "ok");
}

TEST_F(ControllersWindowTest, FollowsControllersPluggedInAndPulledOut)
{
    ASSERT_EQ(pad("plug event7 stick 0079 0011 Dance Pad"), "ok");
    // The plugged node appears as a third row, Ready.
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 3; })) << rows().toStdString();
    EXPECT_TRUE(rows().endsWith(QStringLiteral("Dance Pad|event7|Ready\n"))) << rows().toStdString();
    choose(2);
    ASSERT_EQ(pad("unplug event7"), "ok");
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 2; })) << rows().toStdString();
    // Removing the selected row moves the selection to the first one.
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
}

TEST_F(ControllersWindowTest, APressedButtonIsBoundAndSavedEscClosesTheWindow)
{
    choose(0);
    window->findChild<QPushButton*>(QStringLiteral("bind-B"))->click();
    // The prompt names the device button and the controller it waits on.
    EXPECT_TRUE(label("prompt").contains(QStringLiteral("B on Wireless Controller"))) << label("prompt").toStdString();
    ASSERT_EQ(pad("tap event3 BTN_WEST"), "ok");
    EXPECT_TRUE(waitFor([&] { return label("bound-B") == QStringLiteral("BTN_WEST"); }))
        << label("bound-B").toStdString();
    EXPECT_TRUE(label("prompt").isEmpty());
    // A second store reads the file afresh, so the binding is on disk, under the model's key.
    IniFileStore again(store->path());
    EXPECT_EQ(again.GetSetting("CONTROLLERS", "054C:09CC B"), "BTN_WEST");

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &esc);
    // Escape hides the window.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ControllersWindowTest, NamesFromOutsideShowAsTheyAreAndOpenNothing)
{
    const QString picture = dir.filePath(QStringLiteral("pad.png"));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(picture));
    // The name holds markup and an img tag that points at a real picture; OpenWatch reports
    // whether that file is ever opened.
    const QString name = QStringLiteral("<img src=\"%1\"><h2><font color=red>PAD</font></h2> & Co").arg(picture);
    OpenWatch watch(picture.toStdString());
    ASSERT_EQ(pad("plug event8 pad 1234 5678 " + name.toStdString()), "ok");
    ASSERT_TRUE(waitFor([&] { return rowOf(QStringLiteral("event8")) >= 0; })) << rows().toStdString();
    const int row = rowOf(QStringLiteral("event8"));
    EXPECT_EQ(tree()->topLevelItem(row)->text(0).toStdString(), name.toStdString());
    choose(row);
    window->findChild<QPushButton*>(QStringLiteral("bind-A"))->click();
    // grab paints the whole window, so a name taken as rich text would have its picture loaded by
    // now.
    window->grab();
    // The group box and the prompt give the name to screen readers exactly as it was plugged.
    EXPECT_EQ(spoken(window->findChild<QGroupBox*>()).toStdString(), ("Buttons of " + name).toStdString());
    EXPECT_EQ(spoken(labelNamed("prompt")).toStdString(),
              QStringLiteral("Press the button for A on %1…").arg(name).toStdString());
    EXPECT_FALSE(watch.opened()) << "a picture named in a controller's name was loaded";
    ASSERT_EQ(pad("unplug event8"), "ok");
    // Unplugging leaves only the two nodes from SetUp.
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 2; })) << rows().toStdString();
}

TEST_F(ControllersWindowTest, NodesThatHangKeepNobodyWaiting)
{
    // The window's thread is never held: a timer every 20 ms is never late
    // by much, however the nodes behave.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGap = 0;
    QTimer ticks;
    // restart returns the time since the previous tick and starts counting anew, so longestGap
    // holds the widest gap between ticks.
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    ticks.start(20);

    // event5 hangs when it is opened and event6 on its ioctl calls, each set before its node is
    // plugged.
    ASSERT_EQ(pad("hang event5 open"), "ok");
    ASSERT_EQ(pad("hang event6 ioctl"), "ok");
    ASSERT_EQ(pad("plug event5 pad 0001 0002 Hung Pad"), "ok");
    ASSERT_EQ(pad("plug event6 pad 0001 0003 Stuck Pad"), "ok");
    // Listed for what sysfs tells once they have not answered in time.
    EXPECT_TRUE(waitFor(
        [&] {
            return rows().contains(QStringLiteral("Hung Pad|event5|Not answering")) &&
                   rows().contains(QStringLiteral("Stuck Pad|event6|Not answering"));
        },
        4000))
        << rows().toStdString();
    choose(rowOf(QStringLiteral("event5")));
    EXPECT_TRUE(label("problem").contains(QStringLiteral("does not answer"))) << label("problem").toStdString();

    // The others play on: the pad binds a button meanwhile.
    choose(0);
    window->findChild<QPushButton*>(QStringLiteral("bind-B"))->click();
    ASSERT_EQ(pad("tap event3 BTN_WEST"), "ok");
    EXPECT_TRUE(waitFor([&] { return label("bound-B") == QStringLiteral("BTN_WEST"); }));

    // Answering at last, a node is read from then on.
    ASSERT_EQ(pad("hang event5 none"), "ok");
    EXPECT_TRUE(waitFor([&] { return rows().contains(QStringLiteral("Hung Pad|event5|Ready")); }))
        << rows().toStdString();
    // Once freed, event5 is opened and read like the pad.
    EXPECT_TRUE(waitFor([&] { return pad("clients event5") == "ok 1 monotonic"; }));
    // Any gap of 500 ms or more between the 20 ms ticks fails the test.
    EXPECT_LT(longestGap, 500) << "the window's thread was held";

    ASSERT_EQ(pad("unplug event5"), "ok");
    ASSERT_EQ(pad("unplug event6"), "ok");
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 2; })) << rows().toStdString();
}

// The settings file binds A to a name that names nothing (and looks like
// markup), B in lower case and START to B's button.
class UnreadBindingsTest : public ControllersWindowTest {
protected:
    std::string settings() const override
    {
        return "[CONTROLLERS]\n054C:09CC A=<b>A</b>\n054C:09CC B=btn_north\n054C:09CC START=BTN_NORTH\n";
    }
    void SetUp() override
    {
        // What the controllers say on standard error, to a file.
        fflush(stderr);
        // A copy of descriptor 2 is kept so TearDown can put it back.
        m_stderr = dup(2);
        m_said = dir.filePath(QStringLiteral("stderr")).toStdString();
        const int fd = ::open(m_said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // The file takes the place of descriptor 2 and its own descriptor is closed, so only
        // descriptor 2 still holds it open.
        dup2(fd, 2);
        ::close(fd);
        // The base SetUp runs after the redirection, so lines written while the settings are first
        // read land in the file.
        ControllersWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The window and the controllers go first, while descriptor 2 still points at the file, so
        // nothing they write on the way out reaches the real standard error.
        window.reset();
        controllers.reset();
        fflush(stderr);
        // Descriptor 2 is restored from the saved copy, which is then closed.
        dup2(m_stderr, 2);
        ::close(m_stderr);
    }
    int linesSaid() const
    {
        fflush(stderr);
        std::ifstream in(m_said);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.rfind("tapwick: ", 0) == 0;
        return n;
    }
    std::string said() const
    {
        fflush(stderr);
        std::ifstream in(m_said);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    int m_stderr = -1;
    std::string m_said;
};

TEST_F(UnreadBindingsTest, AreNamedOnceOnStandardErrorAndInTheWindowUntilBoundAgain)
{
    ASSERT_TRUE(waitFor([&] { return pad("clients event3") == "ok 1 monotonic"; }));
    // The two problems, A's and START's, give two lines; B's lower-case value is no problem.
    EXPECT_TRUE(waitFor([&] { return linesSaid() == 2; })) << said();
    EXPECT_NE(said().find("A of the model 054C:09CC to \"<b>A</b>\", which names no button"), std::string::npos)
        << said();
    EXPECT_NE(said().find("START of the model 054C:09CC to BTN_NORTH, which it gives B already"), std::string::npos)
        << said();

    choose(0);
    // Refused lines bind nothing, so A and START show none.
    EXPECT_EQ(label("bound-A"), QStringLiteral("none"));
    EXPECT_EQ(label("bound-B"), QStringLiteral("BTN_NORTH")) << "a value in lower case";
    EXPECT_EQ(label("bound-START"), QStringLiteral("none"));
    QLabel* unread = labelNamed("bindingProblems");
    EXPECT_TRUE(unread->isVisibleTo(window.get()));
    // The label's accessible text quotes the bad value as written, markup included.
    EXPECT_TRUE(spoken(unread).contains(QStringLiteral("\"<b>A</b>\""))) << spoken(unread).toStdString();

    // Another controller of the model: nothing is said again.
    ASSERT_EQ(pad("plug event9 pad 054c 09cc Second Pad"), "ok");
    ASSERT_TRUE(waitFor([&] { return pad("clients event9") == "ok 1 monotonic"; }));
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 3; })) << rows().toStdString();
    // The count is still two after a second pad of the same model has been read.
    EXPECT_EQ(linesSaid(), 2) << said();

    // Bound again in the window, every binding of the model is written.
    choose(0);
    window->findChild<QPushButton*>(QStringLiteral("bind-A"))->click();
    ASSERT_EQ(pad("tap event3 BTN_EAST"), "ok");
    EXPECT_TRUE(waitFor([&] { return label("bound-A") == QStringLiteral("BTN_EAST"); }));
    // With A bound again, the problems label is hidden.
    EXPECT_FALSE(unread->isVisibleTo(window.get()));
    ASSERT_EQ(pad("unplug event9"), "ok");
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 2; })) << rows().toStdString();
}

} // namespace
} // namespace tw
