// The controllers window over real discovery and reading: run inside
// tapwick-fake-pad, which serves /dev/input with a pad (event3) and a stick
// that refuses to open (event4), and takes commands at $TAPWICK_FAKE_PAD.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "../shell/test_app.h"
#include "platform/ini_file_store.h"
#include "platform/input/controllers.h"
#include "platform/input/controllers_window.h"

namespace tw {
namespace {

std::string pad(const std::string& line)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", qgetenv("TAPWICK_FAKE_PAD").constData());
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string out = line + "\n";
        if (write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            char c;
            while (read(fd, &c, 1) == 1 && c != '\n')
                answer += c;
        }
    }
    close(fd);
    return answer;
}

bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class ControllersWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("TAPWICK_FAKE_PAD"))
            GTEST_SKIP() << "runs inside tapwick-fake-pad only";
        startApp();
        store = std::make_unique<IniFileStore>(dir.filePath(QStringLiteral("TAPWICK.ini")).toStdString());
        bindings = std::make_unique<ControllerBindings>(*store);
        controllers = std::make_unique<Controllers>(*bindings);
        controllers->start();
        window = std::make_unique<ControllersWindow>(*controllers);
        window->show();
    }

    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>(QStringLiteral("controllers")); }
    QString rows() const
    {
        QString out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = tree()->topLevelItem(i);
            out += it->text(0) + u'|' + it->text(1) + u'|' + it->text(2) + u'\n';
        }
        return out;
    }
    QString label(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    void choose(int row) { tree()->setCurrentItem(tree()->topLevelItem(row)); }

    QTemporaryDir dir;
    std::unique_ptr<IniFileStore> store;
    std::unique_ptr<ControllerBindings> bindings;
    std::unique_ptr<Controllers> controllers;
    std::unique_ptr<ControllersWindow> window;
};

TEST_F(ControllersWindowTest, ListsEachControllerReadableOrWithWhatToDo)
{
    EXPECT_EQ(rows(), QStringLiteral("Wireless Controller|event3|Ready\nArcade Stick|event4|Not readable\n"));
    choose(0);
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("problem"))->isVisibleTo(window.get()));
    EXPECT_EQ(label("bound-A"), QStringLiteral("BTN_EAST"));
    EXPECT_EQ(label("bound-SELECT"), QStringLiteral("BTN_SELECT"));
    choose(1);
    const QString problem = label("problem");
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Not readable: permission denied."))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("/dev/input/event4"))) << problem.toStdString();
    EXPECT_FALSE(window->findChild<QGroupBox*>()->isVisibleTo(window.get())) << "nothing to bind on it";

    // Given access (as udev does when it has set up a new node), it is read
    // at once.
    ASSERT_EQ(pad("unlock event4"), "ok");
    EXPECT_TRUE(waitFor([&] { return rows().endsWith(QStringLiteral("Arcade Stick|event4|Ready\n")); }))
        << rows().toStdString();
    EXPECT_TRUE(waitFor([&] { return pad("clients event4") == "ok 1 monotonic"; }));
    EXPECT_TRUE(window->findChild<QGroupBox*>()->isVisibleTo(window.get()));
    EXPECT_EQ(label("bound-A"), QStringLiteral("BTN_TRIGGER"));
    ASSERT_EQ(pad("lock event4"), "ok");
}

TEST_F(ControllersWindowTest, FollowsControllersPluggedInAndPulledOut)
{
    ASSERT_EQ(pad("plug event7 stick 0079 0011 Dance Pad"), "ok");
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 3; })) << rows().toStdString();
    EXPECT_TRUE(rows().endsWith(QStringLiteral("Dance Pad|event7|Ready\n"))) << rows().toStdString();
    choose(2);
    ASSERT_EQ(pad("unplug event7"), "ok");
    EXPECT_TRUE(waitFor([&] { return tree()->topLevelItemCount() == 2; })) << rows().toStdString();
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
}

TEST_F(ControllersWindowTest, APressedButtonIsBoundAndSavedEscClosesTheWindow)
{
    choose(0);
    window->findChild<QPushButton*>(QStringLiteral("bind-B"))->click();
    EXPECT_TRUE(label("prompt").contains(QStringLiteral("B on Wireless Controller"))) << label("prompt").toStdString();
    ASSERT_EQ(pad("tap event3 BTN_WEST"), "ok");
    EXPECT_TRUE(waitFor([&] { return label("bound-B") == QStringLiteral("BTN_WEST"); }))
        << label("bound-B").toStdString();
    EXPECT_TRUE(label("prompt").isEmpty());
    IniFileStore again(store->path());
    EXPECT_EQ(again.GetSetting("CONTROLLERS", "054C:09CC B"), "BTN_WEST");

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &esc);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace tw
