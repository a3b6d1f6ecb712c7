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
#include <memory>
#include <optional>

#include "device/device.h"
#include "host/host.h"
#include "host/ticks.h"
#include "platform/history/history_launcher.h"
#include "platform/input/key_reader.h"
#include "platform/pictures.h"
#include "platform/window_drag.h"

class QInputEvent;
class QMessageBox;

namespace tw {

class Controllers;
class DeviceMenu;
class HistoryModule;
class QtRunHistory;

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
    // Plays the device with `controllers` too, and lets コントローラー open
    // their window; without them that item is disabled.
    void useControllers(Controllers& controllers);
    // Opens the controllers window, or brings it to the front.
    void openControllers();
    // A session manager asks for everything to be saved: what is final goes
    // to the history and the settings, and the settings are stored; the
    // device plays on.
    void saveNow();
    // The display has gone, and Qt ends the program in a moment without
    // closing anything: the device ends as on closing the window, asking
    // the display nothing more (Xlib would end the program on the spot).
    void displayLost();

    Device& device() { return m_device; }
    // The X server sends no release for a held key's repeats (main.cpp asks
    // it so): every release is real, even one Qt takes for a repeat because
    // the next press came in the same millisecond.
    void setReleasesAreReal(bool real) { m_releasesAreReal = real; }
    Reading reading() const { return m_device.reading(); }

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
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private slots:
    void onScreenChanged();

private:
    int64_t arrival(const QInputEvent* event) const;
    // After every call into the device: repaint what changed, set the wake-up,
    // and wind down when it has ended.
    void settle();
    // After an input: settles now, or once the input queued behind it has
    // been handed in too when the device waits to play late input.
    void settleAfterInput();
    void repaintChanges();
    // Tells a listening screen reader of a change in the reading that matters.
    void tellReading();
    void wake();
    // Tells the device how far back input can still come.
    void commitTime();
    void leftPress(QMouseEvent* event);
    bool onModeLabel(QPointF pos) const;
    void claimKeyboard(const QMouseEvent* event);
    void openMenu(QPoint globalPos);
    void ensurePictureScale();
    // Cuts the window to the outline of m_view at the current scale.
    void applyShape();
    std::optional<HotArea> hotAreaAt(QPointF pos) const;

    Device m_device;
    Pictures& m_pictures;
    QTimer m_wake;
    QTimer m_commit;
    int64_t m_commitDue = 0;
    QTimer m_settle;
    bool m_releasesAreReal = false;
    // The X server's clock, learnt from round trips, and the last answer
    // read: every input the server stamped up to `upTo` was read before it.
    ServerClock m_serverClock;
    struct ServerAnswer {
        int64_t upTo;
        int64_t readAt;
    };
    std::optional<ServerAnswer> m_answer;
    std::array<SlotState, kSlotCount> m_painted{};
    uint64_t m_paintedRevision = 0;
    QRegion m_shape;
    View m_view = View::Normal;
    qreal m_shapeScale = 0; // the scale the window was last cut at

    // The moment of the reading a screen reader was last told of.
    std::optional<Reading::Moment> m_told;

    bool m_loading = true; // Form_Load has not finished yet
    bool m_endReported = false;
    bool m_displayGone = false;

    KeyReader m_keys;
    bool m_keysPrepared = false;
    std::optional<HotArea> m_pressedArea;
    // A press on the face starts a drag that lasts until the left button is
    // released.
    WindowDrag m_drag{*this};

    // The place the device chose, until the window manager has placed the
    // window (or the user takes the window): some managers put a new window
    // elsewhere but allow the program to move it back once.
    std::optional<QPoint> m_chosenPlace;

    DeviceMenu* m_menu = nullptr;
    QMessageBox* m_errorBox = nullptr;
    HistoryLauncher m_history;
    Controllers* m_controllers = nullptr;
    QPointer<QWidget> m_controllersWindow;
};

} // namespace tw
