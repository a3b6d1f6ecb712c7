// What the device window asks of an X11 window manager beyond what Qt's own
// calls give: the window's real place, activation by a click, the pointer's
// buttons, and hints for placement and shadows. Every function does nothing
// (or answers "unknown") off X11, so callers need no platform checks.
#pragma once

#include <QPoint>
#include <QWindow>

#include <optional>

namespace tw::x11 {

// Where the window's top-left pixel lies on the screen now, as the X server
// has it (a window manager may have placed it elsewhere than asked).
std::optional<QPoint> origin(const QWindow& window);

// Where the pointer is at this moment, while the first button is down.
std::optional<QPoint> leftButtonHeldAt();

// A click on the window, at X server time `time`: asks the window manager to
// activate it, as the user's doing.
void requestActivation(const QWindow& window, unsigned long time);
// Gives the window the keyboard unless it has it already. `time` must be the
// click's, so a later focus change by the window manager still wins.
void takeFocus(const QWindow& window, unsigned long time);
bool hasFocus(const QWindow& window);

// Hands a drag with the first button to the window manager, which then
// keeps the screen point `grabbed` of the window under the pointer as far as
// its rules allow. False when no window manager takes such requests.
bool startMove(const QWindow& window, QPoint grabbed);
// Ends such a move, when the button was released (at X server time `time`)
// before the manager took the pointer. Not every manager honours that, and
// one that reads the move only now would wait for a release that has
// happened and swallow the next click; so the window holds the pointer for
// a moment, long enough for the manager to read the request and fail to
// take it.
void cancelMove(const QWindow& window, unsigned long time);

// Whether the running window manager is one known to let a program move its
// own window past the screen's edges (openbox, fluxbox, xfwm4).
bool managerLetsWindowsOffScreen();

// Puts a shown window in or out of the layer above normal windows.
void setAbove(const QWindow& window, bool above);

// Before the window is first shown: no drop shadow (it would fill the hole).
void prepare(QWindow& window);

// Asks the X server for a stamp of its clock: an empty append to a property
// of the window, which it answers with a property change stamped as it
// makes it. Every event the server stamped before that reaches the program
// before the answer. False off X11.
bool requestServerTime(const QWindow& window);
// The server's stamp when `message`, a native event of type `eventType`, is
// that answer for `window`.
std::optional<unsigned long> serverTimeOf(const QWindow& window, const QByteArray& eventType, void* message);

} // namespace tw::x11
