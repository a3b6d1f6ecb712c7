// The device's keys on the player's keyboard layout. The letters A, S, B, V
// and Z are found by the letter the layout puts on a key; the digits by the
// place of the key (the row above the letters is 1 ... 9, 0 on every layout)
// or on the keypad while Num Lock is on. Shift, Caps Lock, Ctrl and Alt never
// change which key a key is.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_connection_t;

namespace tw {

// A keymap as XKB describes it: which symbols each physical key carries in
// each layout and at each shift level.
class KeyMap {
public:
    // Compiled from layout names as setxkbmap takes them ("fr", "us,ru"),
    // with the evdev key codes of X servers on Linux; null when the names are
    // unknown.
    static std::unique_ptr<KeyMap> fromNames(const std::string& layouts, const std::string& variants = {});
    // The X server's current keymap of the core keyboard; null when the
    // server has no XKB.
    static std::unique_ptr<KeyMap> fromX11(xcb_connection_t* connection);
    ~KeyMap();
    KeyMap(const KeyMap&) = delete;
    KeyMap& operator=(const KeyMap&) = delete;

    // The device key code of the physical key `keycode` (the X key code)
    // pressed in the X modifier state `state` (an X event's state field: the
    // modifier bits and, in bits 13 and 14, the active layout), or nullopt
    // for keys the device does not know.
    std::optional<int16_t> deviceKey(uint32_t keycode, uint32_t state) const;

private:
    KeyMap(xkb_context* context, xkb_keymap* keymap, xkb_state* state);
    // Takes over both references; null (and both released) when `keymap` is.
    static std::unique_ptr<KeyMap> adopt(xkb_context* context, xkb_keymap* keymap);
    std::optional<int16_t> letterKey(uint32_t keycode, uint32_t symbol) const;

    xkb_context* m_context;
    xkb_keymap* m_keymap;
    xkb_state* m_state; // scratch state for looking up one key
};

// The keymap of the X server this program talks to, read again whenever the
// server reports that the keyboard or its layouts changed (setxkbmap, a
// layout switcher, a new keyboard).
class X11KeyMap : public QAbstractNativeEventFilter {
public:
    // Null when the program does not run on X11 or the server has no XKB.
    static std::unique_ptr<X11KeyMap> forThisDisplay();
    ~X11KeyMap() override;

    // The keymap in force now; null if the server stopped handing it out.
    const KeyMap* current();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11KeyMap(xcb_connection_t* connection, uint8_t xkbEventBase);

    xcb_connection_t* m_connection;
    uint8_t m_xkbEventBase;
    std::unique_ptr<KeyMap> m_map;
    bool m_stale = true;
};

} // namespace tw
