#include "platform/device_window.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <climits>

#include "parts/window_rules.h"
#include "platform/device_accessible.h"
#include "platform/device_menu.h"
#include "platform/history/qt_run_history.h"
#include "platform/input/controllers.h"
#include "platform/input/controllers_window.h"
#include "platform/input/system_clocks.h"
#include "platform/window_shape.h"
#include "platform/x11_desktop.h"

namespace tw {

namespace {

QRect slotRect(const SlotState& s)
{
    const Size size = pictureSize(s.picture);
    return {s.left, s.top, size.w, size.h};
}

bool paints(const SlotState& s)
{
    return s.visible && s.picture.set != GlyphSet::None;
}

bool sameLook(const SlotState& a, const SlotState& b)
{
    return a.picture == b.picture && a.visible == b.visible && a.left == b.left && a.top == b.top;
}

// Faces cover the whole window; any change to them repaints everything.
bool isFace(Slot slot)
{
    return slot == Slot::Compact || slot == Slot::Paneru;
}

const QPoint kFace(kFaceOffset.x, kFaceOffset.y);

// How often the device is told what is final while something waits for it.
// On X11 each commit tick asks the server for a stamp of its clock: once
// that answer has been read, every key and click the server stamped before
// it has been read too, so the next tick commits up to it (and no closer to
// now than a controller's thread may lag). Elsewhere nothing tells what is
// still queued, and the commit stays a safe distance behind now. A program
// held up is caught by a commit timer firing late (below); a hold-up shorter
// than a tick and that lateness is not, so a controller's press, read by
// its own thread, gets that long to arrive.
constexpr int kCommitEveryMs = 250;
constexpr int64_t kControllerLagMs = 600;
constexpr int64_t kCommitLagMs = 2000;
constexpr int64_t kAnswerSettledMs = 30;
// A commit timer this late means the program was stopped or starved: what the
// server stamped meanwhile may still wait to be read.
constexpr int64_t kHeldUpMs = 250;

} // namespace

DeviceWindow::DeviceWindow(SettingsStore& store, LocalClock& clock, RandomSource& random, Pictures& pictures,
                           QtRunHistory* history, HistoryModule* historyWindows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_device(Services{&store, &clock, &random, this, history}),
      m_pictures(pictures), m_history(history, historyWindows)
{
    setWindowTitle(QStringLiteral("Tapwick Advanced 2"));
    setFixedSize(kFaceWidth, kFaceHeight);
    setFocusPolicy(Qt::StrongFocus);
    installAccessibleFactory();
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &DeviceWindow::wake);
    m_commit.setSingleShot(true);
    connect(&m_commit, &QTimer::timeout, this, &DeviceWindow::commitTime);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &DeviceWindow::settle);
}

DeviceWindow::~DeviceWindow()
{
    delete m_controllersWindow;
}

void DeviceWindow::openHistory()
{
    m_history.open();
}

void DeviceWindow::useControllers(Controllers& controllers)
{
    m_controllers = &controllers;
    connect(&controllers, &Controllers::keyDown, this, [this](int16_t code, int64_t at, const QString& controller) {
        m_device.padDown(code, controller.toStdString(), at);
        settleAfterInput();
    });
    connect(&controllers, &Controllers::keyUp, this, [this](int16_t code, int64_t at) {
        m_device.keyUp(code, at);
        settleAfterInput();
    });
}

void DeviceWindow::openControllers()
{
    if (!m_controllers)
        return;
    if (!m_controllersWindow) {
        // A window of its own, framed, like the history window.
        m_controllersWindow = new ControllersWindow(*m_controllers);
        m_controllersWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_controllersWindow->show();
    m_controllersWindow->raise();
    m_controllersWindow->activateWindow();
}

void DeviceWindow::saveNow()
{
    if (m_loading || m_errorBox || m_device.ended())
        return;
    // Whatever input was on its way has come by now.
    m_device.commit(tickNow());
    m_device.saveSettings();
    settle();
}

void DeviceWindow::displayLost()
{
    m_displayGone = true;
    m_wake.stop();
    m_commit.stop();
    if (m_errorBox)
        m_device.acknowledgeStartupError(); // as closing the box does
    else if (!m_device.ended())
        m_device.Form_Unload(0);
}

void DeviceWindow::start()
{
    m_device.Form_Load(tickNow());
    m_loading = false;
    if (const auto& error = m_device.startupError()) {
        m_errorBox = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tapwick Advanced\u30002"),
                                     QString::fromStdString(*error), QMessageBox::Ok);
        m_errorBox->setObjectName(QStringLiteral("startupError"));
        m_errorBox->setTextFormat(Qt::PlainText);
        m_errorBox->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_errorBox, &QDialog::finished, this, [this] {
            m_errorBox = nullptr;
            m_device.acknowledgeStartupError();
            settle();
        });
        m_errorBox->open();
        return;
    }
    // The native window exists from here on; give the window manager its
    // hints before it first sees the window mapped.
    winId();
    if (QWindow* w = windowHandle())
        x11::prepare(*w);
    show();
    // The server's clock is learnt before the first input counts by it.
    if (QWindow* w = windowHandle())
        x11::requestServerTime(*w);
    settle();
}

int64_t DeviceWindow::arrival(const QInputEvent* event) const
{
    // Only X11 stamps events with the monotonic clock.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return arrivalTick(systemClocks(), event->timestamp(), m_serverClock);
    return tickNow();
}

void DeviceWindow::settleAfterInput()
{
    if (!m_device.replayPending()) {
        settle();
        return;
    }
    // Posted behind the events already queued: a queue read after a hold-up
    // is handed in whole before the device plays it again.
    if (!m_settle.isActive())
        m_settle.start(0);
}

void DeviceWindow::settle()
{
    m_settle.stop();
    if (m_device.ended()) {
        m_wake.stop();
        m_commit.stop();
        if (!m_endReported) {
            m_endReported = true;
            hide();
            emit deviceEnded();
        }
        return;
    }
    repaintChanges();
    tellReading();
    // No commit timer while nothing waits for one.
    if (!m_commit.isActive() && m_device.commitWanted()) {
        m_commitDue = tickNow() + kCommitEveryMs;
        m_commit.start(kCommitEveryMs);
    }
    const std::optional<int64_t> deadline = m_device.nextDeadline();
    if (!deadline) {
        m_wake.stop();
        return;
    }
    const int64_t wait = std::clamp<int64_t>(*deadline - tickNow(), 0, INT_MAX);
    m_wake.start(static_cast<int>(wait));
}

void DeviceWindow::wake()
{
    m_device.advance(tickNow());
    settle();
}

void DeviceWindow::commitTime()
{
    if (m_device.ended())
        return;
    const int64_t now = tickNow();
    // Late: input stamped during the hold-up may not have been read yet, so
    // nothing is committed until a timer comes on time again.
    const bool onTime = now - m_commitDue <= kHeldUpMs;
    QWindow* w = windowHandle();
    if (onTime) {
        // Not past the time reached: advancing here would only make the
        // input still queued late.
        if (!w || !x11::requestServerTime(*w)) {
            m_device.commit(now - kCommitLagMs);
        } else if (m_answer && now - m_answer->readAt >= kAnswerSettledMs) {
            // The events read before the answer have reached the window by
            // now: an answer read a moment ago might be ahead of them.
            m_device.commit(std::min(m_answer->upTo, now - kControllerLagMs));
        }
    } else if (w) {
        x11::requestServerTime(*w);
    }
    settle();
    if (!m_device.commitWanted() && !m_device.ended())
        m_commit.stop();
    else if (!m_device.ended()) {
        m_commitDue = now + kCommitEveryMs;
        m_commit.start(kCommitEveryMs);
    }
}

bool DeviceWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (QWindow* w = windowHandle()) {
        if (const std::optional<unsigned long> stamp = x11::serverTimeOf(*w, eventType, message)) {
            m_serverClock.learn(systemClocks().monotonicMs(), *stamp);
            m_answer = ServerAnswer{arrivalTick(systemClocks(), *stamp, m_serverClock), tickNow()};
            return true;
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void DeviceWindow::repaintChanges()
{
    const uint64_t revision = m_device.revision();
    if (revision == m_paintedRevision)
        return;
    m_paintedRevision = revision;
    const Lcd& lcd = m_device.lcd();
    QRegion dirty;
    bool whole = false;
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot slot = static_cast<Slot>(i);
        const SlotState& now = lcd[slot];
        SlotState& before = m_painted[i];
        if (sameLook(now, before))
            continue;
        if (isFace(slot))
            whole = true;
        if (paints(before))
            dirty += slotRect(before);
        if (paints(now))
            dirty += slotRect(now);
        before = now;
    }
    if (whole)
        update();
    else if (!dirty.isEmpty())
        update(dirty);
}

void DeviceWindow::tellReading()
{
    // Without an assistive technology this is all it costs.
    if (!QAccessible::isActive())
        return;
    const Reading::Moment now = m_device.reading().moment();
    if (m_told == now)
        return;
    const bool newMode = !m_told || m_told->mode != now.mode;
    m_told = now;
    if (newMode) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void DeviceWindow::ensurePictureScale()
{
    const qreal dpr = devicePixelRatioF();
    if (qFuzzyCompare(dpr, m_pictures.dpr()))
        return;
    // The assets rendered once at startup; a failure here cannot be a missing
    // file, so keep painting the old pixmaps scaled.
    (void)m_pictures.load(dpr);
}

void DeviceWindow::paintEvent(QPaintEvent*)
{
    ensurePictureScale();
    QPainter painter(this);
    const Lcd& lcd = m_device.lcd();
    // The normal face covers the compact one wholly; don't paint (or render)
    // what cannot be seen.
    const bool compactHidden = paints(lcd[Slot::Paneru]);
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot slot = static_cast<Slot>(i);
        const SlotState& s = lcd[slot];
        if (slot == Slot::Compact && compactHidden)
            continue;
        if (paints(s))
            painter.drawPixmap(QPoint(s.left, s.top), m_pictures.pixmap(s.picture));
    }
    // The keyboard layout takes a while to read: once the device is on the
    // screen, before the first press would have to wait for it.
    if (!m_keysPrepared) {
        m_keysPrepared = true;
        QTimer::singleShot(0, this, [this] { m_keys.prepare(); });
    }
}

void DeviceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyShape();
    // The native window is created by now: follow it to screens of another
    // scale.
    if (QWindow* w = windowHandle()) {
        connect(w, &QWindow::screenChanged, this, &DeviceWindow::onScreenChanged, Qt::UniqueConnection);
    }
}

void DeviceWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!m_chosenPlace || !isVisible())
        return;
    const QPoint chosen = *std::exchange(m_chosenPlace, std::nullopt);
    if (event->pos() != chosen)
        QWidget::move(chosen);
}

void DeviceWindow::onScreenChanged()
{
    // paintEvent re-renders the pictures when the scale differs.
    update();
    if (!qFuzzyCompare(devicePixelRatioF(), m_shapeScale))
        applyShape();
}

// --- keys -------------------------------------------------------------------

void DeviceWindow::keyPressEvent(QKeyEvent* event)
{
    const std::optional<int16_t> code = m_keys.pressed(event);
    if (!code) {
        QWidget::keyPressEvent(event);
        return;
    }
    // An auto-repeated press is still a press.
    m_device.keyDown(*code, arrival(event));
    settleAfterInput();
}

void DeviceWindow::focusOutEvent(QFocusEvent* event)
{
    m_keys.forgetHeld();
    // Their releases go to another window: the device lets them go now.
    m_device.focusLost(tickNow());
    settle();
    QWidget::focusOutEvent(event);
}

void DeviceWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat may send a release before every repeated press; the key is
    // still held. Not so when the server sends no such releases: then Qt
    // takes a real release followed in the same millisecond by the next
    // press for a repeat, and the release must count.
    if (event->isAutoRepeat() && !m_releasesAreReal)
        return;
    const std::optional<int16_t> code = m_keys.released(event);
    if (!code) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_device.keyUp(*code, arrival(event));
    settleAfterInput();
}

// --- mouse ------------------------------------------------------------------

std::optional<HotArea> DeviceWindow::hotAreaAt(QPointF pos) const
{
    const QPoint p = pos.toPoint();
    return m_device.form().hot.at({p.x(), p.y()});
}

bool DeviceWindow::onModeLabel(QPointF pos) const
{
    // The compact view's mode label lies above the mouse surface: a press on
    // it neither drags nor opens the menu.
    if (m_view != View::Compact)
        return false;
    const SlotState& label = m_device.lcd()[Slot::mode_view];
    return paints(label) && slotRect(label).contains(pos.toPoint());
}

void DeviceWindow::claimKeyboard(const QMouseEvent* event)
{
    QWindow* w = windowHandle();
    if (!w || x11::hasFocus(*w))
        return;
    // Some window managers leave the keyboard on their own window after the
    // focused window closes and do not pass it on for a click; ask with the
    // click's time and take it if nobody gives it.
    x11::requestActivation(*w, event->timestamp());
    x11::takeFocus(*w, event->timestamp());
}

void DeviceWindow::leftPress(QMouseEvent* event)
{
    m_chosenPlace.reset();
    m_drag.cancel();
    m_pressedArea = hotAreaAt(event->position());
    if (m_pressedArea || onModeLabel(event->position()))
        return;
    // From where the window really is, not from a place a window manager
    // refused.
    const Point p = position();
    m_drag.start(event->globalPosition().toPoint(), QPoint(p.x, p.y) + kFace);
}

void DeviceWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        claimKeyboard(event);
    if (event->button() == Qt::LeftButton)
        leftPress(event);
}

void DeviceWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click is a click like any other.
    if (event->button() == Qt::LeftButton)
        leftPress(event);
}

void DeviceWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The grabbed point stays under the cursor.
    if (m_drag.active() && event->buttons() == Qt::LeftButton)
        m_drag.follow(event->globalPosition().toPoint());
}

void DeviceWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag.finish(event->globalPosition().toPoint(), event->timestamp());
        const std::optional<HotArea> pressed = std::exchange(m_pressedArea, std::nullopt);
        if (pressed && hotAreaAt(event->position()) == pressed) {
            m_device.click(*pressed, arrival(event));
            settle();
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        const QPoint p = event->position().toPoint();
        if (m_shape.contains(p) && !hotAreaAt(event->position()) && !onModeLabel(event->position()))
            openMenu(event->globalPosition().toPoint());
    }
}

// --- menu -------------------------------------------------------------------

void DeviceWindow::openMenu(QPoint globalPos)
{
    if (!m_menu) {
        m_menu = new DeviceMenu(
            *this, [this]() -> const Menu& { return m_device.form().menu; },
            [this](MenuItem item) {
                if (item == MenuItem::HISTORY) {
                    openHistory();
                    return;
                }
                if (item == MenuItem::CONTROLLERS) {
                    openControllers();
                    return;
                }
                m_device.menu(item, tickNow());
                settle();
            },
            m_history.available(), m_controllers != nullptr);
    }
    m_menu->popup(globalPos);
}

// --- window host ------------------------------------------------------------

Point DeviceWindow::position()
{
    // Where the window really is once shown: Qt keeps the place it asked for
    // when a window manager refuses a move without saying so.
    const QWindow* w = windowHandle();
    const std::optional<QPoint> origin = w && isVisible() && !m_displayGone ? x11::origin(*w) : std::nullopt;
    const QPoint p = (origin ? *origin : pos()) - kFace;
    return {p.x(), p.y()};
}

void DeviceWindow::move(Point outerBox)
{
    const QPoint place = QPoint(outerBox.x, outerBox.y) + kFace;
    // Only the place given before the window is first shown needs guarding.
    if (isVisible())
        m_chosenPlace.reset();
    else
        m_chosenPlace = place;
    QWidget::move(place);
}

std::vector<Rect> DeviceWindow::screens()
{
    std::vector<Rect> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&out](const QScreen* s) {
        const QRect g = s->geometry();
        out.push_back({g.x(), g.y(), g.width(), g.height()});
    };
    if (primary)
        add(primary);
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            add(s);
    }
    if (out.empty())
        out.push_back({0, 0, 1024, 768});
    return out;
}

void DeviceWindow::setShape(View view)
{
    m_view = view;
    m_shape = shapeRegion(view);
    applyShape();
}

void DeviceWindow::applyShape()
{
    const qreal scale = devicePixelRatioF();
    // On X11 the server gets the outline in device pixels: a Qt mask is cut
    // in widget pixels, in steps of two device pixels at scale 2. A native
    // window made later (a new screen, a change of stacking) is cut when it
    // is shown.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (internalWinId() && cutX11Window(internalWinId(), m_view, scale))
            m_shapeScale = scale;
        return;
    }
    setMask(m_shape);
    m_shapeScale = scale;
}

void DeviceWindow::setTopMost(bool topMost)
{
    // QWidget::setWindowFlag would make a new native window (a new X id, an
    // open animation, the focus lost); the window's own flags change the
    // stacking state of the one it has.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    overrideWindowFlags(flags);
    if (QWindow* w = windowHandle()) {
        w->setFlags(flags);
        if (isVisible())
            x11::setAbove(*w, topMost);
    }
    // During startup the window waits until it is in its place; start()
    // shows it then.
    if (!m_loading)
        show();
}

void DeviceWindow::minimize()
{
    showMinimized();
}

void DeviceWindow::closeEvent(QCloseEvent* event)
{
    if (m_errorBox) {
        // A close request (or a termination signal) while the startup error
        // shows ends the program the way OK does.
        m_errorBox->done(QMessageBox::Ok);
    } else if (!m_device.ended()) {
        m_device.Form_Unload(0);
        settle();
    }
    event->accept();
}

} // namespace tw
