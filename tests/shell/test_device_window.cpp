// The device window on the offscreen platform: clicks on the painted buttons,
// the popup menu, and the startup error box.
#include "platform/device_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_app.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/local_clock.h"
#include "platform/settings_store.h"
#include "platform/std_random.h"
#include "platform/window_shape.h"

namespace {

QPoint centreOf(tw::HotArea area)
{
    const tw::Rect r = tw::hotAreaInfo(area).rect;
    return {r.x + r.w / 2, r.y + r.h / 2};
}

class DeviceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startApp();
        ASSERT_TRUE(dir.isValid());
        if (!pictures().loaded()) {
            ASSERT_FALSE(pictures().load(1.0));
        }
    }

    // A fresh window over a settings file holding `ini`.
    tw::DeviceWindow& open(const std::string& ini = "")
    {
        const QString file = dir.filePath(QStringLiteral("TAPWICK.ini"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ini.data(), static_cast<qint64>(ini.size()));
        out.close();
        store = std::make_unique<tw::QtSettingsStore>(file.toStdString());
        window = std::make_unique<tw::DeviceWindow>(*store, clock, random, pictures());
        QObject::connect(window.get(), &tw::DeviceWindow::deviceEnded, [this] { ++ended; });
        window->start();
        return *window;
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(window->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button);
        mouse(QEvent::MouseButtonRelease, at, button);
    }
    void key(QEvent::Type type, int qtKey, bool autoRepeat = false)
    {
        QKeyEvent e(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(window.get(), &e);
    }
    std::string lcd() const { return window->device().lcd().text(); }
    void choose(const char* item)
    {
        click(kFaceSpot, Qt::RightButton);
        QMenu* menu = window->popupMenu();
        ASSERT_TRUE(menu);
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        menu->close();
        action->trigger();
    }

    // A spot on the face away from every button and the LCD.
    static constexpr QPoint kFaceSpot{150, 240};

    QTemporaryDir dir;
    // Rendered once for all tests, as the program does.
    static tw::Pictures& pictures()
    {
        static auto* shared = new tw::Pictures;
        return *shared;
    }
    tw::QtLocalClock clock;
    tw::StdRandom random{1};
    std::unique_ptr<tw::QtSettingsStore> store;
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
    const QPoint a = centreOf(tw::HotArea::A_button);
    const QPoint b = centreOf(tw::HotArea::B_button);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* shown; // LCD after START and the steps
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        ASSERT_EQ(window->device().lcd().marker(), 0); // STNG
        click(centreOf(tw::HotArea::start_button));
        ASSERT_EQ(lcd(), "   0 10");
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
    for (int i = 0; i < 3; ++i) {
        key(QEvent::KeyRelease, Qt::Key_B, true);
        key(QEvent::KeyPress, Qt::Key_B, true);
    }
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
        QKeyEvent e(type, qtKey, Qt::NoModifier, 56, 0, 0);
        QApplication::sendEvent(window.get(), &e);
    };
    open();
    key(QEvent::KeyPress, Qt::Key_S);
    key(QEvent::KeyRelease, Qt::Key_S);
    physical(QEvent::KeyPress, Qt::Key_B);
    physical(QEvent::KeyRelease, Qt::Key_X);
    // Released, so the next press is a new hit.
    physical(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(lcd(), "   2 10");
    // Pressed as X, it stays X (no button) until let go, even as B.
    physical(QEvent::KeyRelease, Qt::Key_B);
    physical(QEvent::KeyPress, Qt::Key_X);
    physical(QEvent::KeyPress, Qt::Key_B);
    physical(QEvent::KeyRelease, Qt::Key_B);
    EXPECT_EQ(lcd(), "   2 10");
}

TEST_F(DeviceWindowTest, RightClickOpensTheMenuWithCaptionsAndChecks)
{
    open();
    // Not on a button: a right click there does nothing.
    click(centreOf(tw::HotArea::A_button), Qt::RightButton);
    EXPECT_FALSE(window->popupMenu() && window->popupMenu()->isVisible());

    click(kFaceSpot, Qt::RightButton);
    QMenu* menu = window->popupMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());

    std::vector<std::string> top;
    for (const QAction* a : menu->actions())
        top.push_back(a->objectName().toStdString());
    EXPECT_EQ(top, (std::vector<std::string>{"VIEW", "HAIFUN0", "TOP_VIEW", "CLOCK", "SKIN", "HAIFUN1", "RESET",
                                             "HAIFUN2", "Quit"}));

    struct Item {
        const char* name;
        QString caption; // empty for separators
        bool checked;
        bool enabled;
    };
    const Item items[] = {
        {"VIEW", u"表示"_qs, false, true},
        {"VIEW_MAX", u"ノーマル"_qs, true, true},
        {"VIEW_COMPACT", u"コンパクト"_qs, false, true},
        {"VIEW_MIN", u"最小化"_qs, false, true},
        {"HAIFUN0", {}, false, true},
        {"TOP_VIEW", u"常に手前に表示"_qs, true, true},
        {"CLOCK", u"時計"_qs, false, true},
        {"CLOCK_24", u"[24時間] 通常時計"_qs, true, true},
        {"CLOCK_12", u"[12時間] 通常時計 "_qs, false, true},
        {"CLOCK_24_ABOUT", u"[24時間] コロ時計"_qs, false, true},
        {"CLOCK_12_ABOUT", u"[12時間] コロ時計"_qs, false, true},
        {"SKIN", u"スキン"_qs, false, true},
        {"SKIN0", u"Tapwick 1"_qs, true, true},
        {"SKIN1", u"Tapwick 2"_qs, false, true},
        {"SKIN2", u"オリジナル 1"_qs, false, true},
        {"SKIN3", u"オリジナル 2"_qs, false, true},
        {"SKIN4", u"オリジナル 3"_qs, false, true},
        {"HAIFUN1", {}, false, false},
        {"RESET", u"リセット"_qs, false, false},
        {"HAIFUN2", {}, false, true},
        {"Quit", u"終了"_qs, false, true},
    };
    for (const Item& it : items) {
        auto* a = menu->findChild<QAction*>(QString::fromUtf8(it.name));
        ASSERT_TRUE(a) << it.name;
        EXPECT_EQ(a->isSeparator(), it.caption.isEmpty()) << it.name;
        EXPECT_EQ(a->text(), it.caption) << it.name;
        EXPECT_EQ(a->isChecked(), it.checked) << it.name;
        EXPECT_EQ(a->isEnabled(), it.enabled) << it.name;
    }

    // Choosing goes to the device; the marks follow when the menu opens again.
    menu->close();
    menu->findChild<QAction*>(QStringLiteral("SKIN3"))->trigger();
    EXPECT_EQ(window->device().lcd()[tw::Slot::Paneru].picture, (tw::Picture{tw::GlyphSet::skin, 3}));
    click(kFaceSpot, Qt::RightButton);
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("SKIN3"))->isChecked());
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("SKIN0"))->isChecked());
}

TEST_F(DeviceWindowTest, ViewsCutTheWindowAndQuitEndsTheDevice)
{
    open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->mask(), tw::shapeRegion(tw::View::Normal));
    choose("VIEW_COMPACT");
    EXPECT_EQ(window->mask(), tw::shapeRegion(tw::View::Compact));
    EXPECT_TRUE(window->device().lcd()[tw::Slot::Compact].visible);
    // A right click where the body was is outside the window now.
    window->popupMenu()->close();
    click({60, 200}, Qt::RightButton);
    EXPECT_FALSE(window->popupMenu()->isVisible());
    choose("VIEW_MAX");
    EXPECT_EQ(window->mask(), tw::shapeRegion(tw::View::Normal));

    choose("Quit");
    EXPECT_TRUE(window->device().ended());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(store->GetSetting("SETUP", "COMPACT"), std::nullopt);
}

TEST_F(DeviceWindowTest, ClosingTheWindowStoresAndEnds)
{
    open("[SETUP]\nSKIN=2\n");
    window->close();
    EXPECT_TRUE(window->device().ended());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(store->GetSetting("SETUP", "SKIN"), "2");
}

TEST_F(DeviceWindowTest, BadStoredSettingShowsTheErrorBoxAndEndsOnOk)
{
    open("[SETUP]\nMODE=two\n");
    EXPECT_FALSE(window->isVisible());
    QMessageBox* box = window->errorBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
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

} // namespace
