#include "platform/device_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <climits>

#include "display/window_rules.h"
#include "platform/history_module.h"
#include "platform/history_recorder.h"
#include "platform/input_mapping.h"
#ifdef TAPWICK_HAVE_X11
#include "platform/key_map.h"
#endif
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

} // namespace

DeviceWindow::DeviceWindow(SettingsStore& store, LocalClock& clock, RandomSource& random, Pictures& pictures,
                           QtRunHistory* history, HistoryModule* historyWindows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_device(Services{&store, &clock, &random, this, history}),
      m_pictures(pictures), m_history(history), m_historyModule(historyWindows)
{
    setWindowTitle(QStringLiteral("Tapwick Advanced 2"));
    setFixedSize(kFaceWidth, kFaceHeight);
    setFocusPolicy(Qt::StrongFocus);
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &DeviceWindow::wake);
}

DeviceWindow::~DeviceWindow()
{
    delete m_historyWindow;
    delete m_historyProblem;
}

void DeviceWindow::openHistory()
{
    if (!m_history || !m_historyModule)
        return;
    if (!m_historyWindow) {
        // A window of its own, not a child: it must not share the device's
        // frameless, always-in-front nature.
        m_historyWindow = m_historyModule->createWindow(*m_history);
        if (!m_historyWindow) {
            showHistoryProblem(m_historyModule->error());
            return;
        }
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
        if (m_historyProblem)
            m_historyProblem->close();
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void DeviceWindow::showHistoryProblem(const QString& reason)
{
    // Not modal: the device plays on while the box waits.
    if (!m_historyProblem) {
        m_historyProblem = new QMessageBox(QMessageBox::Warning, QStringLiteral("記録 — Tapwick Advanced 2"), QString(),
                                           QMessageBox::Ok);
        m_historyProblem->setObjectName(QStringLiteral("historyProblem"));
        m_historyProblem->setWindowModality(Qt::NonModal);
        m_historyProblem->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_historyProblem->setText(QStringLiteral("The history window cannot be opened. %1").arg(reason));
    m_historyProblem->setInformativeText(QStringLiteral("Every run is still recorded, and tapwick --history lists "
                                                        "them. Installing Tapwick Advanced 2 again should bring "
                                                        "the window back."));
    m_historyProblem->show();
    m_historyProblem->raise();
    m_historyProblem->activateWindow();
}

void DeviceWindow::start()
{
    m_device.Form_Load(tickNow());
    m_loading = false;
    if (const auto& error = m_device.startupError()) {
        m_errorBox = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tapwick Advanced\u30002"),
                                     QString::fromStdString(*error), QMessageBox::Ok);
        m_errorBox->setObjectName(QStringLiteral("startupError"));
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
    settle();
}

int64_t DeviceWindow::arrival(const QInputEvent* event) const
{
    // Only X11 stamps events with the monotonic clock.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return arrivalTick(systemClocks(), event->timestamp());
    return tickNow();
}

void DeviceWindow::settle()
{
    if (m_device.ended()) {
        m_wake.stop();
        if (!m_endReported) {
            m_endReported = true;
            hide();
            emit deviceEnded();
        }
        return;
    }
    repaintChanges();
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

void DeviceWindow::repaintChanges()
{
    const Lcd& lcd = m_device.lcd();
    if (lcd.revision() == m_paintedRevision)
        return;
    m_paintedRevision = lcd.revision();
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

std::optional<int16_t> DeviceWindow::keyCode(const QKeyEvent* event)
{
#ifdef TAPWICK_HAVE_X11
    if (!m_keyMapTried) {
        m_keyMapTried = true;
        m_keyMap = X11KeyMap::forThisDisplay();
    }
    if (m_keyMap && event->nativeScanCode()) {
        if (const KeyMap* map = m_keyMap->current())
            return map->deviceKey(event->nativeScanCode(), event->nativeModifiers());
    }
#endif
    return deviceKeyCode(event->key(), event->modifiers() & Qt::KeypadModifier);
}

namespace {

// The physical key of an event: its key code where the platform gives one.
uint64_t physicalKey(const QKeyEvent* event)
{
    return event->nativeScanCode() ? event->nativeScanCode() : uint64_t{1} << 32 | static_cast<uint32_t>(event->key());
}

} // namespace

void DeviceWindow::keyPressEvent(QKeyEvent* event)
{
    // A key keeps the code it was pressed as until it is let go, whatever
    // modifier or layout changes meanwhile: its auto-repeated presses too.
    const auto [held, pressed] = m_heldKeys.try_emplace(physicalKey(event));
    if (pressed)
        held->second = keyCode(event);
    const std::optional<int16_t> code = held->second;
    if (!code) {
        QWidget::keyPressEvent(event);
        return;
    }
    // An auto-repeated press is still a press.
    m_device.keyDown(*code, arrival(event));
    settle();
}

void DeviceWindow::focusOutEvent(QFocusEvent* event)
{
    m_heldKeys.clear();
    QWidget::focusOutEvent(event);
}

void DeviceWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat may send a release before every repeated press; the key is
    // still held.
    if (event->isAutoRepeat())
        return;
    const auto held = m_heldKeys.extract(physicalKey(event));
    // A key pressed before the window had the focus is read as it is now.
    const std::optional<int16_t> code = held ? held.mapped() : keyCode(event);
    if (!code) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_device.keyUp(*code, arrival(event));
    settle();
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
    m_dragging = false;
    m_dragHandedOver = false;
    m_pressedArea = hotAreaAt(event->position());
    if (m_pressedArea || onModeLabel(event->position()))
        return;
    m_dragging = true;
    m_dragAnchor = event->globalPosition().toPoint();
    // From where the window really is, not from a place a window manager
    // refused.
    const Point p = position();
    m_dragWindowStart = QPoint(p.x, p.y) + kFace;
    m_dragPlaces.assign(1, m_dragWindowStart);
}

void DeviceWindow::dragTo(QPoint globalPos)
{
    if (m_dragHandedOver)
        return;
    // The window moves itself, exactly with the pointer. Some window
    // managers hold a program's own moves inside the screen but let a user's
    // drag go partly off it: once one has put the window anywhere but where
    // it was sent, the drag goes to the manager, with the grabbed point as
    // the spot to keep under the pointer. Handing over only then (and only
    // while the button is down) spares quick clicks the race in which a move
    // request reaches the manager after the button came up.
    if (QWindow* w = windowHandle()) {
        const std::optional<QPoint> real = isVisible() ? x11::origin(*w) : std::nullopt;
        if (real && std::find(m_dragPlaces.begin(), m_dragPlaces.end(), *real) == m_dragPlaces.end() &&
            x11::leftButtonHeld() && x11::startMove(*w, *real + m_dragAnchor - m_dragWindowStart)) {
            m_dragHandedOver = true;
            m_dragging = false;
            return;
        }
    }
    const QPoint place = m_dragWindowStart + globalPos - m_dragAnchor;
    if (m_dragPlaces.size() >= kDragPlacesKept)
        m_dragPlaces.erase(m_dragPlaces.begin() + 1);
    m_dragPlaces.push_back(place);
    QWidget::move(place);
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
    if (m_dragging && event->buttons() == Qt::LeftButton)
        dragTo(event->globalPosition().toPoint());
}

void DeviceWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (std::exchange(m_dragHandedOver, false)) {
            // The button came up before the window manager took the pointer,
            // so it would wait for a release that has already happened and
            // swallow the next click. Call its move off and finish here.
            if (QWindow* w = windowHandle())
                x11::cancelMove(*w);
            QWidget::move(m_dragWindowStart + event->globalPosition().toPoint() - m_dragAnchor);
        }
        m_dragging = false;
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

void DeviceWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    std::map<MenuItem, QMenu*> submenus;
    for (const MenuEntry& e : menuTree()) {
        QMenu* into = e.parent == MenuItem::Count ? m_menu : submenus.at(e.parent);
        const QString caption = QString::fromUtf8(e.caption);
        QAction* action = nullptr;
        if (caption == QLatin1String("-")) {
            action = into->addSeparator();
        } else if (e.submenu) {
            QMenu* sub = into->addMenu(caption);
            submenus[e.item] = sub;
            action = sub->menuAction();
        } else if (e.item == MenuItem::HISTORY) {
            action = into->addAction(caption);
            connect(action, &QAction::triggered, this, &DeviceWindow::openHistory);
        } else {
            action = into->addAction(caption);
            const MenuItem item = e.item;
            connect(action, &QAction::triggered, this, [this, item] {
                m_device.menu(item, tickNow());
                settle();
            });
        }
        action->setObjectName(QString::fromUtf8(e.name));
        m_actions[action] = e.item;
    }
    connect(m_menu, &QMenu::aboutToShow, this, &DeviceWindow::refreshMenu);
}

void DeviceWindow::refreshMenu()
{
    const Menu& state = m_device.form().menu;
    for (const auto& [action, item] : m_actions) {
        action->setEnabled(state.enabled(item) && (item != MenuItem::HISTORY || (m_history && m_historyModule)));
        if (action->isSeparator() || action->menu())
            continue;
        // Only checked items carry the check indicator, so unchecked ones
        // show no empty box.
        const bool on = state.checked(item);
        action->setCheckable(on);
        action->setChecked(on);
    }
}

void DeviceWindow::openMenu(QPoint globalPos)
{
    if (!m_menu)
        buildMenu();
    m_menu->popup(globalPos);
}

// --- window host ------------------------------------------------------------

Point DeviceWindow::position()
{
    // Where the window really is once shown: Qt keeps the place it asked for
    // when a window manager refuses a move without saying so.
    const QWindow* w = windowHandle();
    const std::optional<QPoint> origin = w && isVisible() ? x11::origin(*w) : std::nullopt;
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
