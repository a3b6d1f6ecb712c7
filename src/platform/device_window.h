// The desktop window of the device: forwards input with its arrival time,
// wakes the device exactly when it has work, paints the LCD model and carries
// out the device's window requests. It holds no device rule of its own.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/device.h"
#include "app/host.h"
#include "platform/pictures.h"

class QAction;
class QInputEvent;
class QKeyEvent;
class QMenu;
class QMessageBox;

namespace tw {

class HistoryModule;
class QtRunHistory;
class X11KeyMap;

class DeviceWindow : public QWidget, public WindowHost {
    Q_OBJECT
public:
    // The pictures must already be loaded; the window re-renders them when it
    // moves to a screen of another scale. `history` takes the finished runs
    // and feeds the 記録 window, which `historyWindows` makes; without them,
    // runs are not kept and 記録 is disabled.
    DeviceWindow(SettingsStore& store, LocalClock& clock, RandomSource& random, Pictures& pictures,
                 QtRunHistory* history = nullptr, HistoryModule* historyWindows = nullptr, QWidget* parent = nullptr);
    ~DeviceWindow() override;

    // Starts the device; shows the window, or the startup error box.
    void start();
    // Opens the history window, or brings it to the front; when its module
    // cannot be loaded, says so in a message box instead.
    void openHistory();

    Device& device() { return m_device; }

    // WindowHost
    Point position() override;
    void move(Point outerBox) override;
    std::vector<Rect> screens() override;
    void setShape(View view) override;
    void setTopMost(bool topMost) override;
    void minimize() override;

signals:
    // The device has ended (Quit, window closed, startup error acknowledged).
    void deviceEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Keys let go elsewhere never say so here: forget them.
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private slots:
    void onScreenChanged();

private:
    int64_t arrival(const QInputEvent* event) const;
    // The device key of a key event, by the keyboard layout where it can be
    // read.
    std::optional<int16_t> keyCode(const QKeyEvent* event);
    // After every call into the device: repaint what changed, set the wake-up,
    // and wind down when it has ended.
    void settle();
    void repaintChanges();
    void wake();
    void leftPress(QMouseEvent* event);
    bool onModeLabel(QPointF pos) const;
    void claimKeyboard(const QMouseEvent* event);
    void dragTo(QPoint globalPos);
    void openMenu(QPoint globalPos);
    void showHistoryProblem(const QString& reason);
    void buildMenu();
    void refreshMenu();
    void ensurePictureScale();
    // Cuts the window to the outline of m_view at the current scale.
    void applyShape();
    std::optional<HotArea> hotAreaAt(QPointF pos) const;

    Device m_device;
    Pictures& m_pictures;
    QTimer m_wake;
    std::array<SlotState, kSlotCount> m_painted{};
    uint64_t m_paintedRevision = 0;
    QRegion m_shape;
    View m_view = View::Normal;
    qreal m_shapeScale = 0; // the scale the window was last cut at

    bool m_loading = true; // Form_Load has not finished yet
    bool m_endReported = false;

    // The code each held key was pressed as, by physical key.
    std::map<uint64_t, std::optional<int16_t>> m_heldKeys;
#ifdef TAPWICK_HAVE_X11
    std::unique_ptr<X11KeyMap> m_keyMap;
    bool m_keyMapTried = false;
#endif

    std::optional<HotArea> m_pressedArea;
    // A press on the face starts a drag that lasts until the left button is
    // released, or until the window manager takes it over.
    bool m_dragging = false;
    bool m_dragHandedOver = false;
    // Where the drag started and the last places it sent the window to: a
    // window that is anywhere else was put there by the window manager.
    std::vector<QPoint> m_dragPlaces;
    static constexpr size_t kDragPlacesKept = 32;
    QPoint m_dragAnchor;
    QPoint m_dragWindowStart;

    // The place the device chose, until the window manager has placed the
    // window (or the user takes the window): some managers put a new window
    // elsewhere but allow the program to move it back once.
    std::optional<QPoint> m_chosenPlace;

    QMenu* m_menu = nullptr;
    std::map<QAction*, MenuItem> m_actions;
    QMessageBox* m_errorBox = nullptr;
    QtRunHistory* m_history = nullptr;
    HistoryModule* m_historyModule = nullptr;
    QPointer<QWidget> m_historyWindow;
    QPointer<QMessageBox> m_historyProblem;
};

} // namespace tw
