#include "platform/window_drag.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

#include "platform/x11_desktop.h"

namespace tw {

void WindowDrag::start(QPoint pointer, QPoint windowAt)
{
    m_dragging = true;
    m_handedOver = false;
    m_anchor = pointer;
    m_windowStart = windowAt;
    m_places.assign(1, m_windowStart);
}

void WindowDrag::cancel()
{
    m_dragging = false;
    m_handedOver = false;
}

void WindowDrag::follow(QPoint pointer)
{
    if (!m_dragging || m_handedOver)
        return;
    // The window moves itself, exactly with the pointer. Some window
    // managers hold a program's own moves inside the screen but let a user's
    // drag go partly off it: once one has put the window anywhere but where
    // it was sent, the drag goes to the manager, with the grabbed point as
    // the spot to keep under the pointer. Handing over only then (and only
    // while the button is down) spares quick clicks the race in which a move
    // request reaches the manager after the button came up.
    if (QWindow* w = m_window.windowHandle()) {
        const std::optional<QPoint> real = m_window.isVisible() ? x11::origin(*w) : std::nullopt;
        if (real && std::find(m_places.begin(), m_places.end(), *real) == m_places.end() && x11::leftButtonHeld() &&
            x11::startMove(*w, *real + m_anchor - m_windowStart)) {
            m_handedOver = true;
            return;
        }
    }
    const QPoint place = m_windowStart + pointer - m_anchor;
    if (m_places.size() >= kPlacesKept)
        m_places.erase(m_places.begin() + 1);
    m_places.push_back(place);
    m_window.move(place);
}

void WindowDrag::finish(QPoint pointer)
{
    if (m_handedOver) {
        // The button came up before the window manager took the pointer,
        // so it would wait for a release that has already happened and
        // swallow the next click. Call its move off and finish here.
        if (QWindow* w = m_window.windowHandle())
            x11::cancelMove(*w);
        m_window.move(m_windowStart + pointer - m_anchor);
    }
    cancel();
}

} // namespace tw
