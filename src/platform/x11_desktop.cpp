#include "platform/x11_desktop.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <vector>

#ifdef TAPWICK_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>
#endif

namespace tw::x11 {

#ifdef TAPWICK_HAVE_X11

namespace {

// How long the window holds the pointer after calling a move off: a
// manager busy with other work reads a request within this time.
constexpr int kHoldAfterCancel = 400;

Display* display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

Window id(const QWindow& window)
{
    return static_cast<Window>(window.winId());
}

void sendToRoot(Display* d, Window w, const char* type, const long (&data)[5])
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, type, False);
    e.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        e.xclient.data.l[i] = data[i];
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Qt flushes only when it gets back to its event loop; the window manager
    // must see this before anything the user does next.
    XFlush(d);
}

// A 32-bit list property of the root window, empty when it is missing.
std::vector<unsigned long> rootList(Display* d, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), 0, 1024, False, type, &actualType,
                           &format, &count, &rest, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        if (actualType == type && format == 32)
            out.assign(items, items + count);
        XFree(data);
    }
    return out;
}

Window activeWindow(Display* d)
{
    const std::vector<unsigned long> active = rootList(d, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? None : active.front();
}

// Whether the window manager lists `name` among what it supports.
bool supported(Display* d, const char* name)
{
    const std::vector<unsigned long> atoms = rootList(d, "_NET_SUPPORTED", XA_ATOM);
    return std::find(atoms.begin(), atoms.end(), XInternAtom(d, name, False)) != atoms.end();
}

} // namespace

std::optional<QPoint> origin(const QWindow& window)
{
    Display* d = display();
    if (!d || !window.handle())
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(d, id(window), DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

std::optional<QPoint> leftButtonHeldAt()
{
    Display* d = display();
    if (!d)
        return std::nullopt;
    Window root = None;
    Window child = None;
    int rx = 0;
    int ry = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask) || !(mask & Button1Mask))
        return std::nullopt;
    return QPoint(rx, ry);
}

void requestActivation(const QWindow& window, unsigned long time)
{
    Display* d = display();
    if (!d || !window.handle())
        return;
    // Source 1: an application acting on the user's click.
    const long data[5] = {1, static_cast<long>(time), static_cast<long>(activeWindow(d)), 0, 0};
    sendToRoot(d, id(window), "_NET_ACTIVE_WINDOW", data);
}

bool hasFocus(const QWindow& window)
{
    Display* d = display();
    if (!d || !window.handle())
        return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus == id(window);
}

void takeFocus(const QWindow& window, unsigned long time)
{
    Display* d = display();
    if (!d || !window.handle() || hasFocus(window))
        return;
    XSetInputFocus(d, id(window), RevertToParent, time);
    XFlush(d);
}

bool startMove(const QWindow& window, QPoint grabbed)
{
    Display* d = display();
    if (!d || !window.handle() || !supported(d, "_NET_WM_MOVERESIZE"))
        return false;
    // The press grabbed the pointer for this program; the manager needs it.
    XUngrabPointer(d, CurrentTime);
    // Direction 8 moves; button 1; source 1, an application for its user.
    const long data[5] = {grabbed.x(), grabbed.y(), 8, 1, 1};
    sendToRoot(d, id(window), "_NET_WM_MOVERESIZE", data);
    return true;
}

void cancelMove(const QWindow& window, unsigned long time)
{
    Display* d = display();
    if (!d || !window.handle())
        return;
    const long data[5] = {0, 0, 11 /* _NET_WM_MOVERESIZE_CANCEL */, 0, 0};
    sendToRoot(d, id(window), "_NET_WM_MOVERESIZE", data);
    // Events on the window still reach it as usual; only the manager's grab
    // fails.
    constexpr unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (XGrabPointer(d, id(window), True, events, GrabModeAsync, GrabModeAsync, None, None, time) != GrabSuccess)
        return;
    XFlush(d);
    static int holds = 0;
    ++holds;
    QTimer::singleShot(kHoldAfterCancel, qGuiApp, [] {
        // Only the last hold ends the grab.
        if (--holds > 0)
            return;
        if (Display* dd = display()) {
            XUngrabPointer(dd, CurrentTime);
            XFlush(dd);
        }
    });
}

bool managerLetsWindowsOffScreen()
{
    Display* d = display();
    if (!d)
        return false;
    const std::vector<unsigned long> check = rootList(d, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty())
        return false;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    QByteArray name;
    if (XGetWindowProperty(d, static_cast<Window>(check.front()), XInternAtom(d, "_NET_WM_NAME", False), 0, 64, False,
                           XInternAtom(d, "UTF8_STRING", False), &actualType, &format, &count, &rest,
                           &data) == Success &&
        data) {
        if (format == 8)
            name = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count)).toLower();
        XFree(data);
    }
    return name.startsWith("openbox") || name.startsWith("fluxbox") || name.startsWith("xfwm4");
}

void setAbove(const QWindow& window, bool above)
{
    Display* d = display();
    if (!d || !window.handle())
        return;
    // One state per message, from an application (source 1): some window
    // managers act on nothing else.
    const long data[5] = {above ? 1 : 0, static_cast<long>(XInternAtom(d, "_NET_WM_STATE_ABOVE", False)), 0, 1, 0};
    sendToRoot(d, id(window), "_NET_WM_STATE", data);
    // Window managers that keep layers by the older hint (icewm) change
    // them only through it: 6 on top, 4 normal.
    const long layer[5] = {above ? 6 : 4, 0, 0, 0, 0};
    sendToRoot(d, id(window), "_WIN_LAYER", layer);
}

void prepare(QWindow& window)
{
    Display* d = display();
    if (!d || !window.handle())
        return;
    // Frame extents of nothing tell compositing managers that the window
    // draws its own edge; they then cast no shadow, which would otherwise
    // darken the desktop seen through the hole.
    const long none[4] = {0, 0, 0, 0};
    XChangeProperty(d, id(window), XInternAtom(d, "_GTK_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(none), 4);
    XFlush(d);
}

static Atom serverTimeAtom(Display* d)
{
    static const Atom atom = XInternAtom(d, "_TAPWICK_SERVER_TIME", False);
    return atom;
}

bool requestServerTime(const QWindow& window)
{
    Display* d = display();
    if (!d)
        return false;
    XChangeProperty(d, id(window), serverTimeAtom(d), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(d);
    return true;
}

std::optional<unsigned long> serverTimeOf(const QWindow& window, const QByteArray& eventType, void* message)
{
    Display* d = display();
    if (!d || eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return std::nullopt;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window != id(window) || change->atom != serverTimeAtom(d))
        return std::nullopt;
    return change->time;
}

#else

std::optional<QPoint> origin(const QWindow&)
{
    return std::nullopt;
}
std::optional<QPoint> leftButtonHeldAt()
{
    return std::nullopt;
}
void requestActivation(const QWindow&, unsigned long) {}
bool hasFocus(const QWindow&)
{
    return false;
}
void takeFocus(const QWindow&, unsigned long) {}
bool startMove(const QWindow&, QPoint)
{
    return false;
}
void cancelMove(const QWindow&, unsigned long) {}
bool managerLetsWindowsOffScreen()
{
    return false;
}
void setAbove(const QWindow&, bool) {}
void prepare(QWindow&) {}

bool requestServerTime(const QWindow&)
{
    return false;
}
std::optional<unsigned long> serverTimeOf(const QWindow&, const QByteArray&, void*)
{
    return std::nullopt;
}

#endif

} // namespace tw::x11
