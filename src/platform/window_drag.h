// Moving the device by its face with the left button. The window follows the
// pointer itself, so the grabbed point stays under it, as far as every window
// manager lets a program move its window: inside the screens' area for
// windows. Some managers stop a program's own moves at the edges of that
// area but let a user's drag go on past them, so before the window would
// cross such an edge the drag is handed over to the manager, while the
// grabbed point still lies exactly under the pointer.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

class QWidget;

namespace tw {

namespace drag {

// Whether a window moving from `from` to `to` would leave `area` across an
// edge that it was inside of, or flush with.
bool crossesEdge(const QRect& area, const QRect& from, const QRect& to);
// Where a window on its way from `from` to the place `to` stops at the
// edges of `area` that it would cross.
QPoint stopAtEdges(const QRect& area, const QRect& from, QPoint to);
// Whether the window lies flush with an edge of `area`.
bool atEdge(const QRect& area, const QRect& window);

} // namespace drag

class WindowDrag {
public:
    // `window` is the top-level widget to move.
    explicit WindowDrag(QWidget& window) : m_window(window) {}

    // The left button went down on the face at screen point `pointer`; the
    // window's top-left pixel is at `windowAt` now.
    void start(QPoint pointer, QPoint windowAt);
    // The pointer moved with the button held.
    void follow(QPoint pointer);
    // The left button came up at `pointer`, at X server time `time`; ends
    // the drag.
    void finish(QPoint pointer, unsigned long time);
    // Forgets a drag without moving anything (a press that is not a drag).
    void cancel();

    bool active() const { return m_dragging; }

private:
    std::optional<QRect> workArea() const;
    // Gives the drag to the window manager with the window at `place` and
    // the pointer at `pointer`; false when there is none to take it.
    bool handOver(QPoint place, QPoint pointer);
    // A moment after the press: hands a drag of a window flush with an
    // edge over while the pointer still rests on the grabbed point.
    void handOverAtEdge();

    QWidget& m_window;
    bool m_dragging = false;
    // Whether the window stops at the edges of the area for windows, or
    // leaves them to a manager that lets it go past them.
    bool m_edgesCount = true;
    bool m_handedOver = false;
    // Where the drag started and the last places it sent the window to: a
    // window that is anywhere else was put there by the window manager.
    std::vector<QPoint> m_places;
    static constexpr size_t kPlacesKept = 32;
    QPoint m_anchor;
    QPoint m_windowStart;
    // Since the press: handing over waits a moment (kHoldBeforeHandOver).
    QElapsedTimer m_held;
    unsigned m_drags = 0; // tells a timer which drag it was armed for
};

} // namespace tw
