// The device's keys on keyboard layouts: each row is a physical key (by its
// XKB name) pressed with modifiers on a layout, and the code the device gets.
#include "platform/input/key_map.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "parts/key_codes.h"

namespace {

using tw::Key::digit;
using tw::Key::keypad;

// X modifier state bits; the active layout sits in bits 13 and 14.
constexpr uint32_t None = 0;
constexpr uint32_t Shift = 1 << 0;
constexpr uint32_t Caps = 1 << 1;
constexpr uint32_t Ctrl = 1 << 2;
constexpr uint32_t Alt = 1 << 3;
constexpr uint32_t NumLock = 1 << 4;
constexpr uint32_t AltGr = 1 << 7;
constexpr uint32_t Layout2 = 1 << 13;

struct Row {
    const char* layouts;
    const char* key;
    uint32_t state;
    std::optional<int16_t> code;
};

// The keymap of "layout" or "layout:variant", made once; null when the
// machine's keyboard data has no such layout.
const tw::KeyMap* keymap(const std::string& layouts)
{
    static std::map<std::string, std::unique_ptr<tw::KeyMap>> maps;
    auto& map = maps[layouts];
    if (!map) {
        const auto colon = layouts.find(':');
        map = colon == std::string::npos ? tw::KeyMap::fromNames(layouts)
                                         : tw::KeyMap::fromNames(layouts.substr(0, colon), layouts.substr(colon + 1));
    }
    return map.get();
}

// The X key code of the key with this XKB name ("AE01", "AC01", "KP1"), or 0
// when there is none. X servers on Linux give every layout the same codes.
uint32_t keycodeOf(const char* name)
{
    struct Us {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        xkb_keymap* keymap = nullptr;
        Us()
        {
            const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
            if (context)
                keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
        ~Us()
        {
            xkb_keymap_unref(keymap);
            xkb_context_unref(context);
        }
    };
    static const Us us;
    if (!us.keymap)
        return 0;
    const xkb_keycode_t code = xkb_keymap_key_by_name(us.keymap, name);
    return code == XKB_KEYCODE_INVALID ? 0 : code;
}

TEST(KeyMap, LettersByTheLayoutDigitsByPlaceModifiersIgnored)
{
    constexpr int16_t SELECT = tw::Key::SELECT, START = tw::Key::START, A = tw::Key::A, B = tw::Key::B,
                      Centre = tw::Key::Centre;
    const std::optional<int16_t> nothing;
    const Row rows[] = {
        // US: the letters where they are printed, with or without modifiers.
        {"us", "AC01", None, SELECT},
        {"us", "AC01", Shift, SELECT},
        {"us", "AC01", Caps, SELECT},
        {"us", "AC01", Caps | Shift, SELECT},
        {"us", "AC01", Ctrl, SELECT},
        {"us", "AC01", Alt, SELECT},
        {"us", "AC01", Ctrl | Alt | Shift, SELECT},
        {"us", "AC02", None, START},
        {"us", "AB05", Shift, A},
        {"us", "AB04", Ctrl, B},
        {"us", "AB01", None, Centre},
        {"us", "AD01", None, nothing}, // Q
        {"us", "AB03", None, nothing}, // C
        // The digit row: 1 ... 9, 0, shifted or not.
        {"us", "AE01", None, digit(1)},
        {"us", "AE01", Shift, digit(1)}, // '!'
        {"us", "AE05", Ctrl | Alt, digit(5)},
        {"us", "AE09", None, digit(9)},
        {"us", "AE10", None, digit(0)},
        {"us", "AE10", Shift, digit(0)}, // ')'
        {"us", "AE11", None, nothing},   // '-'
        {"us", "AE12", None, nothing},   // '='
        {"us", "TLDE", None, nothing},   // '`'
        // The keypad counts only while Num Lock is on; Shift does not turn
        // it into a cursor key.
        {"us", "KP1", NumLock, keypad(1)},
        {"us", "KP0", NumLock, keypad(0)},
        {"us", "KP9", NumLock | Shift, keypad(9)},
        {"us", "KP5", NumLock | Ctrl, keypad(5)},
        {"us", "KP1", None, nothing},
        {"us", "KP1", Shift, nothing},
        {"us", "KPEN", NumLock, nothing},
        // Keys that are no letter or digit.
        {"us", "SPCE", None, nothing},
        {"us", "RTRN", None, nothing},
        {"us", "LFSH", None, nothing},
        {"us", "ESC", None, nothing},
        // French AZERTY: A and Z change places with Q and W; the digit row
        // writes & é " ' ( - è _ ç à unshifted and digits with Shift.
        {"fr", "AD01", None, SELECT},
        {"fr", "AD01", Shift, SELECT},
        {"fr", "AC01", None, nothing}, // Q
        {"fr", "AD02", None, Centre},
        {"fr", "AB01", None, nothing}, // W
        {"fr", "AC02", None, START},
        {"fr", "AB05", None, A},
        {"fr", "AB04", None, B},
        {"fr", "AE01", None, digit(1)},
        {"fr", "AE01", Shift, digit(1)},
        {"fr", "AE02", AltGr, digit(2)}, // '~'
        // AltGr picks other signs; one that is no letter is no key.
        {"de", "AB04", AltGr, nothing}, // a quotation mark, not V
        {"de", "AB05", AltGr, nothing}, // nor B
        {"fr", "AE05", Caps, digit(5)},
        {"fr", "AE10", None, digit(0)},
        {"fr", "KP7", NumLock, keypad(7)},
        // German QWERTZ: Z and Y change places; Shift+1 is '!'.
        {"de", "AD06", None, Centre},
        {"de", "AD06", Shift, Centre},
        {"de", "AB01", None, nothing}, // Y
        {"de", "AC01", None, SELECT},
        {"de", "AE01", Shift, digit(1)},
        {"de", "AE07", Shift, digit(7)}, // '/'
        // Dvorak: the letters move all over the keyboard.
        {"us:dvorak", "AC01", None, SELECT},
        {"us:dvorak", "AC10", None, START},
        {"us:dvorak", "AC02", None, nothing}, // O
        {"us:dvorak", "AB06", None, A},
        {"us:dvorak", "AB09", None, B},
        {"us:dvorak", "AB10", None, Centre},
        {"us:dvorak", "AB05", None, nothing}, // X
        // Two layouts: the active one decides.
        {"us,fr", "AD01", None, nothing},
        {"us,fr", "AD01", Layout2, SELECT},
        {"us,fr", "AC01", Layout2 | Shift, nothing},
        {"us,fr", "AE03", Layout2, digit(3)},
        // A layout of another script: the Latin letter the keymap's other
        // layout has on the key, and failing any, the key's US place.
        {"us,ru", "AC01", Layout2, SELECT},
        {"us,ru", "AB04", Layout2 | Shift, B},
        {"us,ru", "AD01", Layout2, nothing}, // Й over Q
        {"ru", "AC01", None, SELECT},
        {"ru", "AB05", Caps, A},
        {"ru", "AE01", Shift, digit(1)},
        {"ru", "AD01", None, nothing},
    };
    for (const Row& r : rows) {
        const tw::KeyMap* found = keymap(r.layouts);
        ASSERT_TRUE(found) << "no keymap for " << r.layouts;
        const tw::KeyMap& map = *found;
        const uint32_t keycode = keycodeOf(r.key);
        ASSERT_NE(keycode, 0u) << "no key " << r.key;
        EXPECT_EQ(map.deviceKey(keycode, r.state), r.code)
            << r.layouts << " " << r.key << " state 0x" << std::hex << r.state;
    }
}

TEST(KeyMap, UnknownKeysAndLayouts)
{
    const tw::KeyMap* found = keymap("us");
    ASSERT_TRUE(found);
    const tw::KeyMap& us = *found;
    EXPECT_EQ(us.deviceKey(0, 0), std::nullopt);
    EXPECT_EQ(us.deviceKey(255, 0), std::nullopt);
    EXPECT_EQ(tw::KeyMap::fromNames("no-such-layout"), nullptr);
}

} // namespace
