#include "platform/window_drag.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/x11_desktop.h"

namespace tw {

namespace {

// How long the button must have been down before the drag goes to the
// window manager: a person holds it longer before dragging, while a click
// or a flick by a program is over by then.
constexpr int kHoldBeforeHandOver = 120;

} // namespace

namespace drag {

bool crossesEdge(const QRect& area, const QRect& from, const QRect& to)
{
    return (from.left() >= area.left() && to.left() < area.left()) ||
           (from.top() >= area.top() && to.top() < area.top()) ||
           (from.right() <= area.right() && to.right() > area.right()) ||
           (from.bottom() <= area.bottom() && to.bottom() > area.bottom());
}

QPoint stopAtEdges(const QRect& area, const QRect& from, QPoint to)
{
    const QRect moved(to, from.size());
    if (from.left() >= area.left() && moved.left() < area.left())
        to.setX(area.left());
    else if (from.right() <= area.right() && moved.right() > area.right())
        to.setX(area.right() + 1 - from.width());
    if (from.top() >= area.top() && moved.top() < area.top())
        to.setY(area.top());
    else if (from.bottom() <= area.bottom() && moved.bottom() > area.bottom())
        to.setY(area.bottom() + 1 - from.height());
    return to;
}

bool atEdge(const QRect& area, const QRect& window)
{
    return window.left() == area.left() || window.top() == area.top() || window.right() == area.right() ||
           window.bottom() == area.bottom();
}

} // namespace drag

void WindowDrag::start(QPoint pointer, QPoint windowAt)
{
    m_dragging = true;
    m_handedOver = false;
    m_anchor = pointer;
    m_windowStart = windowAt;
    m_places.assign(1, m_windowStart);
    m_held.start();
    // Managers that let a program move its window past the screen's edges
    // get no drag: their own snap to edges, and under load they lag behind
    // the pointer.
    m_edgesCount = !x11::managerLetsWindowsOffScreen();
    // Flush with an edge, the first step out would already be stopped, and
    // the pointer would have moved on from the grabbed point.
    const unsigned id = ++m_drags;
    if (const std::optional<QRect> area = workArea();
        m_edgesCount && area && drag::atEdge(*area, QRect(windowAt, m_window.size()))) {
        QTimer::singleShot(kHoldBeforeHandOver, &m_window, [this, id] {
            if (id == m_drags)
                handOverAtEdge();
        });
    }
}

void WindowDrag::handOverAtEdge()
{
    const std::optional<QRect> area = workArea();
    if (!m_dragging || m_handedOver || !area || !drag::atEdge(*area, QRect(m_places.back(), m_window.size())))
        return;
    if (const std::optional<QPoint> now = x11::leftButtonHeldAt()) {
        const QPoint stop =
            drag::stopAtEdges(*area, QRect(m_places.back(), m_window.size()), m_windowStart + *now - m_anchor);
        handOver(stop, stop + m_anchor - m_windowStart);
    }
}

void WindowDrag::cancel()
{
    m_dragging = false;
    m_handedOver = false;
}

std::optional<QRect> WindowDrag::workArea() const
{
    const QScreen* screen = m_window.screen();
    return screen ? std::optional<QRect>(screen->availableVirtualGeometry()) : std::nullopt;
}

bool WindowDrag::handOver(QPoint place, QPoint pointer)
{
    QWindow* w = m_window.windowHandle();
    if (!w || !m_window.isVisible())
        return false;
    // The manager takes the window from where it is when it reads the
    // request, which comes after this move. kwin also puts the pointer
    // where the request says it is, so that must be where it is.
    if (place != m_window.pos())
        m_window.move(place);
    if (!x11::startMove(*w, pointer))
        return false;
    m_handedOver = true;
    return true;
}

void WindowDrag::follow(QPoint pointer)
{
    if (!m_dragging || m_handedOver)
        return;
    const QPoint place = m_windowStart + pointer - m_anchor;
    const QRect last(m_places.back(), m_window.size());
    const QRect there(place, last.size());
    const QRect next(place + place - last.topLeft(), last.size());
    // Before this step, or the next one at this pace, would take the window
    // across an edge. Handing over only then, only while the button is down
    // and only once it has been down a moment spares quick clicks and
    // flicks the race in which the manager reads the request after the
    // button came up, or after the pointer moved on, and misses the rest.
    // Until then the window stops at the edge.
    QPoint to = place;
    if (const std::optional<QRect> area = workArea();
        m_edgesCount && area && (drag::crossesEdge(*area, last, there) || drag::crossesEdge(*area, there, next))) {
        to = drag::stopAtEdges(*area, last, place);
        if (const std::optional<QPoint> now =
                m_held.elapsed() >= kHoldBeforeHandOver ? x11::leftButtonHeldAt() : std::nullopt) {
            // Where the pointer is by now; when this step jumped over the
            // edge, the window stops at the edge, and the manager is told
            // the pointer is where the grabbed point then lies.
            const QPoint stop = drag::stopAtEdges(*area, last, m_windowStart + *now - m_anchor);
            if (handOver(stop, stop + m_anchor - m_windowStart))
                return;
        }
    }
    // A manager with rules of its own: once it has put the window anywhere
    // but where it was sent, the drag goes to it, with the grabbed point as
    // the spot to keep under the pointer.
    if (QWindow* w = m_window.windowHandle()) {
        const std::optional<QPoint> real = m_window.isVisible() ? x11::origin(*w) : std::nullopt;
        if (real && std::find(m_places.begin(), m_places.end(), *real) == m_places.end() && x11::leftButtonHeldAt() &&
            handOver(*real, *real + m_anchor - m_windowStart))
            return;
    }
    if (m_places.size() >= kPlacesKept)
        m_places.erase(m_places.begin() + 1);
    m_places.push_back(to);
    m_window.move(to);
}

void WindowDrag::finish(QPoint pointer, unsigned long time)
{
    if (m_handedOver) {
        // The button came up before the window manager took the pointer,
        // so it would wait for a release that has already happened and
        // swallow the next click. Call its move off and finish here.
        if (QWindow* w = m_window.windowHandle())
            x11::cancelMove(*w, time);
        m_window.move(m_windowStart + pointer - m_anchor);
    }
    cancel();
}

} // namespace tw
