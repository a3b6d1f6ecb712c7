// The device window on the offscreen platform: clicks on the painted buttons,
// the popup menu, and the startup error box.
#include "platform/device_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_app.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/history/history_module.h"
#include "platform/history/qt_run_history.h"
#include "platform/ini_file_store.h"
#include "platform/local_clock.h"
#include "platform/std_random.h"
#include "platform/window_shape.h"

namespace {

// Centre of a hot area's rectangle in window pixels, by integer halving: x 10 and width 21 give
// 20.
QPoint centreOf(tw::HotArea area)
{
    const tw::Rect r = tw::hotAreaInfo(area).rect;
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Each test gets a fresh scratch folder, settings file and window. The pictures and the history
// module are static and made once for the whole executable.
class DeviceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The one QApplication has to exist before any window or picture is made.
        startApp();
        ASSERT_TRUE(dir.isValid());
        // Stops the test at once, naming the reason, when the shared pictures could not be
        // rendered.
        ASSERT_FALSE(pictureProblem()) << pictureProblem()->toStdString();
    }

    // A fresh window over a settings file holding `ini`; its history window
    // comes from `windows`, by default the module the program loads.
    tw::DeviceWindow& open(const std::string& ini = "", tw::QtRunHistory* history = nullptr,
                           tw::HistoryModule* windows = nullptr)
    {
        // The settings file lives in this test's scratch folder; an empty `ini` writes an empty
        // file, so nothing is stored.
        const QString file = dir.filePath(QStringLiteral("TAPWICK.ini"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ini.data(), static_cast<qint64>(ini.size()));
        out.close();
        // The new store and window are made before the old window is destroyed, which happens when
        // `window` is reassigned.
        store = std::make_unique<tw::IniFileStore>(file.toStdString());
        window = std::make_unique<tw::DeviceWindow>(*store, clock, random, pictures(), history,
                                                    windows ? windows : &builtModule());
        // Counts deviceEnded signals so that tests can check the device ended exactly once.
        QObject::connect(window.get(), &tw::DeviceWindow::deviceEnded, [this] { ++ended; });
        // Connected before start() so that no end signal sent while starting is missed.
        window->start();
        return *window;
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The buttons held after the event: none after a release, otherwise the pressed one,
        // double clicks included.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        // The event goes to the window itself, so its local and window positions are the same
        // point.
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(window->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    }
    // Press and release at one point; cases that press and release at different points call
    // mouse() directly.
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button);
        mouse(QEvent::MouseButtonRelease, at, button);
    }
    // A left-button drag from `from` (window pixels) by `by`, in steps, as
    // the pointer travels on the screen.
    void drag(QPoint from, QPoint by)
    {
        // Each event's local position is mapped back from a global point, so when the window moves
        // during the drag the pointer still travels as on the screen; a fixed local offset would
        // undo the move.
        const QPointF start(window->mapToGlobal(from));
        auto send = [&](QEvent::Type type, QPoint travel, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPointF global = start + QPointF(travel);
            QMouseEvent e(type, window->mapFromGlobal(global), global, button, held, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &e);
        };
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        // Four moves, each a quarter further, the last one ending exactly at `by`.
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, by * i / 4, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, by, Qt::LeftButton, Qt::NoButton);
    }
    // Lets the window's timers run for up to `ms` or until `done` holds.
    template <typename Done> static bool waitFor(Done done, int ms = 1000)
    {
        // Runs events in slices of at most 10 ms so that timers fire, then checks done() once more
        // so a change at the last moment is seen.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    void key(QEvent::Type type, int qtKey, bool autoRepeat = false)
    {
        // No text and no native scan code; the keyboard-layout test builds its own events with a
        // scan code.
        QKeyEvent e(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(window.get(), &e);
    }
    std::string lcd() const { return window->device().lcd().text(); }
    // The popup menu, once a right click has made it.
    QMenu* menu() const { return window->findChild<QMenu*>(QStringLiteral("PM")); }
    // Open means the menu is the active popup, since findChild still finds the menu after it has
    // closed.
    bool menuOpen() const { return menu() && QApplication::activePopupWidget() == menu(); }
    // The history window, a top-level window of its own while it exists.
    static QWidget* historyWindow() { return topLevel("HistoryWindow"); }
    // The box that says why there is no history window.
    static QMessageBox* historyProblem() { return qobject_cast<QMessageBox*>(topLevel("historyProblem")); }
    // Finds a top-level widget by its object name; nullptr when none has that name.
    static QWidget* topLevel(const char* name)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String(name))
                return w;
        }
        return nullptr;
    }
    // Loaded once for all tests, as the program does.
    static tw::HistoryModule& builtModule()
    {
        // Never deleted, so the module loaded from the build's HISTORY_MODULE path stays loaded
        // until exit.
        static auto* shared = new tw::HistoryModule(QStringLiteral(HISTORY_MODULE));
        return *shared;
    }
    // The startup error box while it waits for the user.
    static QMessageBox* errorBox()
    {
        // Only the box named startupError counts, not any other modal widget.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->objectName() == QLatin1String("startupError") ? box : nullptr;
    }
    // Right-clicks the face, finds the action by its object name, closes the menu and then
    // triggers the action.
    void choose(const char* item)
    {
        click(kFaceSpot, Qt::RightButton);
        QMenu* menu = this->menu();
        ASSERT_TRUE(menu);
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        menu->close();
        action->trigger();
    }

    // A spot on the face away from every button and the LCD.
    static constexpr QPoint kFaceSpot{150, 240};

    // A new scratch folder for each test, removed together with the fixture.
    QTemporaryDir dir;
    // Rendered once for all tests, as the program does.
    static tw::Pictures& pictures()
    {
        static auto* shared = new tw::Pictures;
        return *shared;
    }
    // Why the pictures could not be rendered, or nothing.
    static const std::optional<QString>& pictureProblem()
    {
        // Loaded at scale 1.0 once; every SetUp reads the kept result instead of rendering again.
        static const std::optional<QString> problem = pictures().load(1.0);
        return problem;
    }
    tw::QtLocalClock clock;
    // Fixed seed 1, so the device's random choices are the same on every run.
    tw::StdRandom random{1};
    std::unique_ptr<tw::IniFileStore> store;
    std::unique_ptr<tw::DeviceWindow> window;
    int ended = 0;
};

TEST_F(DeviceWindowTest, ClicksOnActiveButtonsPressThemOncePerPhysicalClick)
{
    using E = QEvent;
    struct Step {
        E::Type type;
        QPoint at;
    };
    // Centres of the large A and B areas, which the default skin accepts.
    const QPoint a = centreOf(tw::HotArea::A_button);
    const QPoint b = centreOf(tw::HotArea::B_button);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* shown; // LCD after START and the steps
    };
    // The first number is the hits counted. The 10 after it appears once START is pressed, and the
    // accessibility test reads it as 10 seconds.
    const Case cases[] = {
        {"one click on A", {{E::MouseButtonPress, a}, {E::MouseButtonRelease, a}}, "   1 10"},
        {"a double click is two clicks",
         {{E::MouseButtonPress, a},
          {E::MouseButtonRelease, a},
          {E::MouseButtonDblClick, a},
          {E::MouseButtonRelease, a}},
         "   2 10"},
        {"held button counts on release only", {{E::MouseButtonPress, a}}, "   0 10"},
        {"released off the button", {{E::MouseButtonPress, a}, {E::MouseButtonRelease, kFaceSpot}}, "   0 10"},
        {"pressed off, released on the button",
         {{E::MouseButtonPress, kFaceSpot}, {E::MouseButtonRelease, a}},
         "   0 10"},
        {"A and B",
         {{E::MouseButtonPress, a}, {E::MouseButtonRelease, a}, {E::MouseButtonPress, b}, {E::MouseButtonRelease, b}},
         "   2 10"},
        {"the face is no button", {{E::MouseButtonPress, {330, 80}}, {E::MouseButtonRelease, {330, 80}}}, "   0 10"},
    };
    // A fresh window for each case, so hits do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        ASSERT_EQ(window->device().lcd().marker(), 0); // STNG
        click(centreOf(tw::HotArea::start_button));
        ASSERT_EQ(lcd(), "   0 10");
        // Sent as raw events, so the double-click event counts as its own press.
        for (const Step& s : c.steps)
            mouse(s.type, s.at);
        EXPECT_EQ(lcd(), c.shown);
    }
}

TEST_F(DeviceWindowTest, OnlyTheSkinsOwnButtonAreasAreActive)
{
    open("[SETUP]\nSKIN=3\n");
    click(centreOf(tw::HotArea::start_button));
    // The large A area's corner lies outside skin 3's small button.
    const tw::Rect large = tw::hotAreaInfo(tw::HotArea::A_button).rect;
    // Two pixels in from the large area's corner is inside that area but outside skin 3's small
    // button, so the click must not count.
    click({large.x + 2, large.y + 2});
    EXPECT_EQ(lcd(), "   0 10");
    click(centreOf(tw::HotArea::A_button_on_skin34));
    EXPECT_EQ(lcd(), "   1 10");
}

TEST_F(DeviceWindowTest, AutoRepeatedReleasesDoNotReleaseTheKey)
{
    open();
    key(QEvent::KeyPress, Qt::Key_S);
    key(QEvent::KeyRelease, Qt::Key_S);
    // Holding B: the first press counts, repeats do not.
    key(QEvent::KeyPress, Qt::Key_B);
    // Holding a key makes Qt send release/press pairs flagged autoRepeat; these must neither
    // release B nor count it again.
    for (int i = 0; i < 3; ++i) {
        key(QEvent::KeyRelease, Qt::Key_B, true);
        key(QEvent::KeyPress, Qt::Key_B, true);
    }
    // A real release and a fresh press give the second hit.
    key(QEvent::KeyRelease, Qt::Key_B);
    key(QEvent::KeyPress, Qt::Key_B);
    key(QEvent::KeyRelease, Qt::Key_B);
    EXPECT_EQ(lcd(), "   2 10");
}

TEST_F(DeviceWindowTest, AKeyIsLetGoAsTheKeyItWasPressedAs)
{
    // The same physical key (X key code 56) is B when pressed and X when let
    // go, as after a switch to Dvorak while it was held.
    auto physical = [this](QEvent::Type type, int qtKey) {
        // Every event carries scan code 56 and no virtual key, which marks them all as the same
        // physical key.
        QKeyEvent e(type, qtKey, Qt::NoModifier, 56, 0, 0);
        QApplication::sendEvent(window.get(), &e);
    };
    open();
    key(QEvent::KeyPress, Qt::Key_S);
    key(QEvent::KeyRelease, Qt::Key_S);
    physical(QEvent::KeyPress, Qt::Key_B);
    // Let go as X, yet B must still be released, or the next press would not count as a new hit.
    physical(QEvent::KeyRelease, Qt::Key_X);
    // Released, so the next press is a new hit.
    physical(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(lcd(), "   2 10");
    // Pressed as X, it stays X (no button) until let go, even as B.
    physical(QEvent::KeyRelease, Qt::Key_B);
    // X is no button; the B press after it comes while the key is still held, so it must not
    // count.
    physical(QEvent::KeyPress, Qt::Key_X);
    physical(QEvent::KeyPress, Qt::Key_B);
    physical(QEvent::KeyRelease, Qt::Key_B);
    EXPECT_EQ(lcd(), "   2 10");
    // Held as X while the focus goes elsewhere, where it is let go: back in
    // the window, the key is what it is pressed as now.
    physical(QEvent::KeyPress, Qt::Key_X);
    // Losing focus drops the key held as X, since its release may never reach the window; the B
    // press after it is a fresh hit, giving 3.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(window.get(), &out);
    physical(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(lcd(), "   3 10");
}

TEST_F(DeviceWindowTest, RightClickOpensTheMenuWithCaptionsAndChecks)
{
    open();
    // Not on a button: a right click there does nothing.
    click(centreOf(tw::HotArea::A_button), Qt::RightButton);
    EXPECT_FALSE(menuOpen());

    click(kFaceSpot, Qt::RightButton);
    QMenu* menu = this->menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menuOpen());

    // The device's menu tree as it is, entry by entry: an action of the
    // entry's name at its place in its parent's menu, with its caption, check
    // mark and availability. 記録 and コントローラー are off: this window was
    // given no history and no controllers.
    const tw::Menu& state = window->device().form().menu;
    // Each menu is filed under the item whose submenu it is; the top menu goes under
    // MenuItem::Count, the parent of the tree's top-level entries.
    std::map<tw::MenuItem, QMenu*> menus{{tw::MenuItem::Count, menu}};
    // How many actions of each menu have been matched so far; a parent's next entry must be its
    // action at that index.
    std::map<tw::MenuItem, qsizetype> placed;
    // The tree is walked in order, so each submenu's entry has to come before its children or the
    // menus.count assertion fails.
    for (const tw::MenuEntry& e : tw::menuTree()) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(menus.count(e.parent));
        const QList<QAction*> actions = menus[e.parent]->actions();
        const qsizetype at = placed[e.parent]++;
        ASSERT_LT(at, actions.size());
        const QAction* a = actions[at];
        EXPECT_EQ(a->objectName().toStdString(), e.name);
        // A caption of "-" marks a separator, whose text is empty.
        const bool separator = std::string(e.caption) == "-";
        EXPECT_EQ(a->isSeparator(), separator);
        EXPECT_EQ(a->text(), separator ? QString() : QString::fromUtf8(e.caption));
        EXPECT_EQ(a->isChecked(), state.checked(e.item));
        // Enabled only when the device enables the item and the item is not one of the two this
        // window has nothing for.
        const bool given = e.item != tw::MenuItem::HISTORY && e.item != tw::MenuItem::CONTROLLERS;
        EXPECT_EQ(a->isEnabled(), state.enabled(e.item) && given);
        if (e.submenu) {
            ASSERT_TRUE(a->menu());
            menus[e.item] = a->menu();
        }
    }
    // Every menu has to hold exactly the matched actions; any action beyond the tree makes its
    // count larger than placed.
    for (const auto& [parent, shown] : menus)
        EXPECT_EQ(shown->actions().size(), placed[parent]) << "actions beyond the tree";

    // Choosing goes to the device; the marks follow when the menu opens again.
    menu->close();
    menu->findChild<QAction*>(QStringLiteral("SKIN3"))->trigger();
    EXPECT_EQ(window->device().lcd()[tw::Slot::Paneru].picture, (tw::Picture{tw::GlyphSet::skin, 3}));
    // Opening the menu again refreshes its check marks from the device's state.
    click(kFaceSpot, Qt::RightButton);
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("SKIN3"))->isChecked());
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("SKIN0"))->isChecked());
}

TEST_F(DeviceWindowTest, AScreenReaderFindsTheModeAndTheLcdInWords)
{
    // A stored best for the description to read.
    open("[MAX]\nSEC010=0E\n");
    QAccessibleInterface* device = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->role(), QAccessible::Window);
    // The name gives the mode and its kind, and the description gives the LCD in words.
    EXPECT_EQ(device->text(QAccessible::Name).toStdString(), "STNG, rapid fire");
    EXPECT_EQ(device->text(QAccessible::Description).toStdString(), "STNG, best 14");
    // The window's title stays the device's own.
    EXPECT_EQ(window->windowTitle().toStdString(), "Tapwick Advanced 2");

    key(QEvent::KeyPress, Qt::Key_S);
    key(QEvent::KeyRelease, Qt::Key_S);
    EXPECT_EQ(device->text(QAccessible::Description).toStdString(), "STNG, best 14, 10 seconds");
    for (int k : {Qt::Key_A, Qt::Key_A, Qt::Key_B, Qt::Key_V}) { // TIME, STOP, start, split
        key(QEvent::KeyPress, k);
        key(QEvent::KeyRelease, k);
    }
    EXPECT_EQ(device->text(QAccessible::Name).toStdString(), "STOP, stopwatch");
    const std::string split = device->text(QAccessible::Description).toStdString();
    // Only the start is checked, since the split's digits depend on real elapsed time.
    EXPECT_EQ(split.rfind("STOP, split at 0.", 0), 0u) << split;
}

TEST_F(DeviceWindowTest, HistoryItemOpensOneHistoryWindow)
{
    open();
    click(kFaceSpot, Qt::RightButton);
    // Without a recorder the item is disabled.
    EXPECT_FALSE(menu()->findChild<QAction*>(QStringLiteral("HISTORY"))->isEnabled()) << "nowhere to read runs from";
    menu()->close();

    tw::QtRunHistory history(dir.filePath(QStringLiteral("history.sqlite")));
    // Opening with a recorder replaces the first window.
    open("", &history);
    choose("HISTORY");
    QWidget* shown = historyWindow();
    ASSERT_TRUE(shown) << (historyProblem() ? historyProblem()->text().toStdString() : "no window");
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("記録 — Tapwick Advanced 2"));
    EXPECT_EQ(lcd(), "   0   ") << "the device is untouched";

    // The window from the module follows the program's recorder.
    auto* runs = shown->findChild<QTableView*>(QStringLiteral("runs"));
    ASSERT_TRUE(runs);
    // The table reads the same recorder, which starts with no runs.
    EXPECT_EQ(runs->model()->rowCount(), 0);
    using tw::HitButton, tw::HitSource;
    // One finished run with three hits; flush() writes it, and the table's model then shows a row
    // for it.
    history.shotRunFinished({history.wallClockMs(),
                             3,
                             2,
                             1,
                             true,
                             {{0, HitButton::A, HitSource::Key},
                              {480, HitButton::B, HitSource::Key},
                              {910, HitButton::A, HitSource::Click}},
                             "keyboard, mouse"});
    history.flush();
    EXPECT_EQ(runs->model()->rowCount(), 1);

    choose("HISTORY");
    // A second choice reuses the window instead of opening another.
    EXPECT_EQ(historyWindow(), shown) << "a second choice brings back the same window";
    shown->close();
    // The test expects closing to delete the window; running the posted deferred deletes removes
    // it from the top-level list now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(historyWindow(), nullptr);
    // `window` is a fixture member and would otherwise outlive `history`, which lives on this
    // stack.
    window.reset();
}

TEST_F(DeviceWindowTest, AHistoryModuleThatCannotBeLoadedIsReportedAndTheDevicePlaysOn)
{
    // A file with a library's name but filled with junk bytes, so loading fails on its content and
    // not because the file is missing.
    const QString junk = dir.filePath(QStringLiteral("junk/history-window.so"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(junk).path()));
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, '\x5a'));
    out.close();
    struct Case {
        const char* what;
        QString file;
        QString says;
    };
    // The markup case expects the literal <b> in the text, which shows the path is taken as plain
    // text.
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("gone/history-window.so")), QStringLiteral("is missing")},
        {"missing, in a folder named like markup", dir.filePath(QStringLiteral("<b>gone/history-window.so")),
         QStringLiteral("<b>gone/history-window.so, is missing")},
        {"not a library", junk, QStringLiteral("could not be loaded")},
        {"another version's", QStringLiteral(HISTORY_MODULE_OTHER_VERSION),
         QStringLiteral("belongs to version 0.9.0 of Tapwick Advanced 2, not to this one")},
        {"wanting what the program lacks", QStringLiteral(HISTORY_MODULE_WANTING_MORE),
         QStringLiteral("undefined symbol")},
    };
    // One recorder for all cases, outliving every window made in the loop.
    tw::QtRunHistory history(dir.filePath(QStringLiteral("history.sqlite")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tw::HistoryModule module(c.file);
        open("", &history, &module);
        choose("HISTORY");
        EXPECT_EQ(historyWindow(), nullptr);
        QMessageBox* box = historyProblem();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isModal()) << "the device must stay in reach";
        EXPECT_EQ(box->windowTitle(), QStringLiteral("記録 — Tapwick Advanced 2"));
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("The history window cannot be opened.")))
            << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(c.says)) << box->text().toStdString();
        // A path is shown as it is, also to a screen reader.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label));
        ASSERT_TRUE(said);
        EXPECT_TRUE(said->text(QAccessible::Name).contains(c.says)) << said->text(QAccessible::Name).toStdString();

        // Choosing again tries again, in the same box.
        choose("HISTORY");
        EXPECT_EQ(historyProblem(), box);
        EXPECT_EQ(historyWindow(), nullptr);

        // The device plays on.
        EXPECT_EQ(ended, 0);
        key(QEvent::KeyPress, Qt::Key_S);
        key(QEvent::KeyRelease, Qt::Key_S);
        EXPECT_EQ(lcd(), "   0 10");
        // Reset here so the window, which uses `module`, goes before `module` leaves scope at the
        // end of this iteration.
        window.reset();
        EXPECT_EQ(historyProblem(), nullptr) << "the box goes with the device";
    }
}

TEST_F(DeviceWindowTest, ViewsCutTheWindowAndQuitEndsTheDevice)
{
    open();
    EXPECT_TRUE(window->isVisible());
    // The window's mask follows its view's shape.
    EXPECT_EQ(window->mask(), tw::shapeRegion(tw::View::Normal));
    choose("VIEW_COMPACT");
    EXPECT_EQ(window->mask(), tw::shapeRegion(tw::View::Compact));
    EXPECT_TRUE(window->device().lcd()[tw::Slot::Compact].visible);
    // A right click where the body was is outside the window now.
    menu()->close();
    click({60, 200}, Qt::RightButton);
    EXPECT_FALSE(menuOpen());
    choose("VIEW_MAX");
    EXPECT_EQ(window->mask(), tw::shapeRegion(tw::View::Normal));

    // Quit ends the device, sends the end signal once, hides the window and stores the settings.
    choose("Quit");
    EXPECT_TRUE(window->device().ended());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window->isVisible());
    // Only checks that COMPACT was stored, not its value.
    EXPECT_NE(store->GetSetting("SETUP", "COMPACT"), std::nullopt);
}

TEST_F(DeviceWindowTest, ClosingTheWindowStoresAndEnds)
{
    open("[SETUP]\nSKIN=2\n");
    // Closing the window ends the device like Quit does, and writes SKIN back as it was read.
    window->close();
    EXPECT_TRUE(window->device().ended());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(store->GetSetting("SETUP", "SKIN"), "2");
}

TEST_F(DeviceWindowTest, BadStoredSettingShowsTheErrorBoxAndEndsOnOk)
{
    // MODE=two does not read as a mode, so starting shows the type-mismatch box instead of the
    // window.
    open("[SETUP]\nMODE=two\n");
    EXPECT_FALSE(window->isVisible());
    QMessageBox* box = errorBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // The title has an ideographic space (U+3000) before the 2, not an ASCII space.
    EXPECT_EQ(box->windowTitle(), u"Tapwick Advanced\u30002"_qs);
    EXPECT_EQ(box->text(), QStringLiteral("Type mismatch"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
    EXPECT_EQ(ended, 0);

    box->buttons().front()->click();
    EXPECT_TRUE(window->device().ended());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window->isVisible());
    // Acknowledging resets what was stored.
    EXPECT_EQ(store->GetSetting("SETUP", "MODE"), "0");
}

TEST_F(DeviceWindowTest, EveryWayOutOfTheStartupErrorResetsTheSettingsButACleanBest)
{
    struct Way {
        const char* what;
        void (*end)(tw::DeviceWindow& window, QMessageBox& box);
    };
    // Each way out of the box must lead to the same end and the same reset.
    const Way ways[] = {
        {"OK", [](tw::DeviceWindow&, QMessageBox& box) { box.buttons().front()->click(); }},
        {"the box closed by the window manager", [](tw::DeviceWindow&, QMessageBox& box) { box.close(); }},
        // What SIGTERM, SIGINT and the end of the session do.
        {"the program asked to close", [](tw::DeviceWindow& device, QMessageBox&) { device.close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // SKIN=abc fails to read. The setup values are then reset, except the position, and a best
        // that reads stays.
        open("[SETUP]\nPOSI_X=100\nPOSI_Y=50\nSKIN=abc\nCOMPACT=1\nTIME=2\nBEHIND=False\nMODE=2\n[MAX]\nSEC010=A5\n");
        QMessageBox* box = errorBox();
        ASSERT_TRUE(box);
        way.end(*window, *box);
        EXPECT_TRUE(window->device().ended());
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(errorBox());
        const std::pair<const char*, const char*> stored[] = {
            {"POSI_X", "100"}, {"POSI_Y", "50"},   {"SKIN", "0"}, {"COMPACT", "0"},
            {"TIME", "0"},     {"BEHIND", "True"}, {"MODE", "0"},
        };
        for (const auto& [key, text] : stored)
            EXPECT_EQ(store->GetSetting("SETUP", key), text) << key;
        EXPECT_EQ(store->GetSetting("MAX", "SEC010"), "A5") << "a best that reads is kept";
        // Each open() makes a new window, but ended is a fixture member and has to be cleared for
        // the next way.
        ended = 0;
    }
}

TEST_F(DeviceWindowTest, TheCompactModeLabelTakesNoMouse)
{
    open("[SETUP]\nCOMPACT=1\n");
    const tw::SlotState& label = window->device().lcd()[tw::Slot::mode_view];
    ASSERT_TRUE(label.visible);
    // Twelve pixels right and five down from the label's top left corner, inside the label.
    const QPoint onLabel(label.left + 12, label.top + 5);
    const QPoint onGlass(300, 90); // inside the compact outline, off the label

    click(onLabel, Qt::RightButton);
    EXPECT_FALSE(menuOpen()) << "a right click on the label opened the menu";
    click(onGlass, Qt::RightButton);
    EXPECT_TRUE(menuOpen());
    menu()->close();

    // A drag moves the window by the pointer's travel only when it starts off the label.
    const QPoint before = window->pos();
    drag(onLabel, {30, 20});
    EXPECT_EQ(window->pos(), before) << "a drag from the label moved the window";
    drag(onGlass, {30, 20});
    // Moved by exactly the drag's travel of (30, 20).
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));
}

TEST_F(DeviceWindowTest, TheOpenMenuPausesNothingAndItsChoiceActsAtOnce)
{
    open();
    for (int k : {Qt::Key_A, Qt::Key_A, Qt::Key_B}) { // STOP, then start the stopwatch
        key(QEvent::KeyPress, k);
        key(QEvent::KeyRelease, k);
    }
    click(kFaceSpot, Qt::RightButton);
    ASSERT_TRUE(menuOpen());
    const std::string shown = lcd();
    // Waits up to a second of real time for the running stopwatch to change the LCD while the
    // popup stays open.
    EXPECT_TRUE(waitFor([&] { return lcd() != shown; })) << "the stopwatch stood still behind the menu: " << shown;
    EXPECT_TRUE(menuOpen());

    // Triggered with the menu still open, unlike choose(), so the choice has to act while the
    // popup is up.
    menu()->findChild<QAction*>(QStringLiteral("SKIN3"))->trigger();
    EXPECT_EQ(window->device().lcd()[tw::Slot::Paneru].picture, (tw::Picture{tw::GlyphSet::skin, 3}));
    const std::string after = lcd();
    EXPECT_TRUE(waitFor([&] { return lcd() != after; })) << "the stopwatch stopped after the choice";
}

} // namespace
