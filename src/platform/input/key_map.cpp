#include "platform/input/key_map.h"

#include <QByteArray>
#include <QChar>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "parts/key_codes.h"

namespace tw {

namespace {

// X modifier bits in an event's state field.
constexpr uint32_t kShift = 1 << 0;
constexpr uint32_t kCapsLock = 1 << 1;
constexpr uint32_t kControl = 1 << 2;
constexpr uint32_t kAlt = 1 << 3; // Mod1
constexpr uint32_t kModifierBits = 0xff;
constexpr int kLayoutShift = 13;

// XKB event kinds (the byte after the response type).
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

// The device key a Latin letter's symbol stands for.
std::optional<int16_t> keyOfLetter(uint32_t symbol)
{
    return Key::ofLetter(static_cast<char32_t>('a' + (xkb_keysym_to_lower(symbol) - XKB_KEY_a)));
}

bool isLatinLetter(uint32_t symbol)
{
    const uint32_t lower = xkb_keysym_to_lower(symbol);
    return lower >= XKB_KEY_a && lower <= XKB_KEY_z;
}

// A letter of a script other than Latin (Greek, Cyrillic, Hebrew, Arabic and
// so on): a key whose layout writes one has no Latin letter of its own.
bool isOtherScript(uint32_t symbol)
{
    // Only letters: quotation marks, currency signs and arrows lie above the
    // Latin range too, and are no key of the device.
    const char32_t c = xkb_keysym_to_utf32(symbol);
    return c >= 0x370 && QChar::isLetter(c);
}

// Where a keyboard whose layouts write no Latin letter at all keeps the
// device's letters: their places on a US keyboard.
std::optional<int16_t> keyOfPlace(const char* name)
{
    struct Place {
        const char* name;
        char letter;
    };
    static constexpr Place places[] = {
        {"AC01", 'A'}, {"AC02", 'S'}, {"AB05", 'B'}, {"AB04", 'V'}, {"AB01", 'Z'},
    };
    for (const Place& p : places) {
        if (std::strcmp(p.name, name) == 0)
            return Key::ofLetter(static_cast<char32_t>(p.letter));
    }
    return std::nullopt;
}

// The digit of a key of the row above the letters, named AE01 (1) to AE10 (0).
std::optional<int> digitRowPlace(const char* name)
{
    if (std::strncmp(name, "AE", 2) != 0 || std::strlen(name) != 4)
        return std::nullopt;
    const int tens = name[2] - '0';
    const int units = name[3] - '0';
    if (tens < 0 || tens > 1 || units < 0 || units > 9)
        return std::nullopt;
    const int place = tens * 10 + units;
    if (place < 1 || place > 10)
        return std::nullopt;
    return place % 10;
}

xkb_context* newContext()
{
    // The player's XKB_DEFAULT_* variables must not change a keymap that is
    // named in full.
    return xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
}

} // namespace

KeyMap::KeyMap(xkb_context* context, xkb_keymap* keymap, xkb_state* state)
    : m_context(context), m_keymap(keymap), m_state(state)
{
}

std::unique_ptr<KeyMap> KeyMap::adopt(xkb_context* context, xkb_keymap* keymap)
{
    xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
    if (!state) {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<KeyMap>(new KeyMap(context, keymap, state));
}

KeyMap::~KeyMap()
{
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

std::unique_ptr<KeyMap> KeyMap::fromNames(const std::string& layouts, const std::string& variants)
{
    xkb_context* context = newContext();
    if (!context)
        return nullptr;
    const xkb_rule_names names{"evdev", "pc105", layouts.c_str(), variants.c_str(), ""};
    return adopt(context, xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

std::unique_ptr<KeyMap> KeyMap::fromX11(xcb_connection_t* connection)
{
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return nullptr;
    xkb_context* context = newContext();
    if (!context)
        return nullptr;
    return adopt(context, xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

std::optional<int16_t> KeyMap::deviceKey(uint32_t keycode, uint32_t state) const
{
    const char* name = xkb_keymap_key_get_name(m_keymap, keycode);
    if (!name)
        return std::nullopt;
    if (const auto digit = digitRowPlace(name))
        return Key::digit(*digit);

    // The key as the active layout has it with Shift, Caps Lock, Ctrl and Alt
    // let go; Num Lock and the other modifiers stay.
    const xkb_mod_mask_t kept = state & kModifierBits & ~(kShift | kCapsLock | kControl | kAlt);
    const xkb_layout_index_t layout = (state >> kLayoutShift) & 3;
    xkb_state_update_mask(m_state, kept, 0, 0, 0, 0, layout);
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(m_state, keycode);

    if (symbol >= XKB_KEY_KP_0 && symbol <= XKB_KEY_KP_9)
        return Key::keypad(static_cast<int>(symbol - XKB_KEY_KP_0));
    if (const auto letter = letterKey(keycode, symbol))
        return letter;
    return std::nullopt;
}

std::optional<int16_t> KeyMap::letterKey(uint32_t keycode, uint32_t symbol) const
{
    if (isLatinLetter(symbol))
        return keyOfLetter(symbol);
    if (!isOtherScript(symbol))
        return std::nullopt;
    // A layout of another script: the Latin letter of the same key in
    // another layout of the keymap, as menu shortcuts take it.
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
    for (xkb_layout_index_t l = 0; l < layouts; ++l) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(m_keymap, keycode, l, 0, &syms) == 1 && isLatinLetter(syms[0]))
            return keyOfLetter(syms[0]);
    }
    // No layout writes a Latin letter on this key: take its place.
    return keyOfPlace(xkb_keymap_key_get_name(m_keymap, keycode));
}

// --- the X server's keymap -------------------------------------------------

std::unique_ptr<X11KeyMap> X11KeyMap::forThisDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    uint8_t eventBase = 0;
    if (!xkb_x11_setup_xkb_extension(x11->connection(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr))
        return nullptr;
    std::unique_ptr<X11KeyMap> map(new X11KeyMap(x11->connection(), eventBase));
    if (!map->current())
        return nullptr;
    QCoreApplication::instance()->installNativeEventFilter(map.get());
    return map;
}

X11KeyMap::X11KeyMap(xcb_connection_t* connection, uint8_t xkbEventBase)
    : m_connection(connection), m_xkbEventBase(xkbEventBase)
{
}

X11KeyMap::~X11KeyMap()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

const KeyMap* X11KeyMap::current()
{
    if (m_stale) {
        // Keep the last keymap if the server fails to hand out the new one.
        if (auto fresh = KeyMap::fromX11(m_connection))
            m_map = std::move(fresh);
        m_stale = false;
    }
    return m_map.get();
}

bool X11KeyMap::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_xkbEventBase)
        return false;
    // Every XKB event carries its kind in the second byte.
    const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
    if (kind == kXkbNewKeyboardNotify || kind == kXkbMapNotify)
        m_stale = true; // read again at the next key
    return false;
}

} // namespace tw
