// Moving the device by its face with the left button. The window follows the
// pointer itself, so the grabbed point stays under it; where a window manager
// keeps the window from going where it is sent, the drag is handed over to
// the manager, whose own rules may let a user's drag go further.
#pragma once

#include <QPoint>

#include <vector>

class QWidget;

namespace tw {

class WindowDrag {
public:
    // `window` is the top-level widget to move.
    explicit WindowDrag(QWidget& window) : m_window(window) {}

    // The left button went down on the face at screen point `pointer`; the
    // window's top-left pixel is at `windowAt` now.
    void start(QPoint pointer, QPoint windowAt);
    // The pointer moved with the button held.
    void follow(QPoint pointer);
    // The left button came up at `pointer`; ends the drag.
    void finish(QPoint pointer);
    // Forgets a drag without moving anything (a press that is not a drag).
    void cancel();

    bool active() const { return m_dragging; }

private:
    QWidget& m_window;
    bool m_dragging = false;
    bool m_handedOver = false;
    // Where the drag started and the last places it sent the window to: a
    // window that is anywhere else was put there by the window manager.
    std::vector<QPoint> m_places;
    static constexpr size_t kPlacesKept = 32;
    QPoint m_anchor;
    QPoint m_windowStart;
};

} // namespace tw
