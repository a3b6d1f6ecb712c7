/*
 * Turns Qt key events into device key codes, using the X server's keymap when there is one and
 * Qt's key value otherwise. Each press is stored by physical key, so its release returns the same
 * code even if the layout or modifiers changed in between.
 */
#include "platform/input/key_reader.h"

#include <QKeyEvent>

#include "platform/input/input_mapping.h"
#ifdef TAPWICK_HAVE_X11
#include "platform/input/key_map.h"
#endif

namespace tw {

namespace {

// The physical key of an event: its key code where the platform gives one.
uint64_t physicalKey(const QKeyEvent* event)
{
    // Without a scan code, the Qt key with bit 32 set stands in, so it cannot collide with any
    // 32-bit scan code.
    return event->nativeScanCode() ? event->nativeScanCode() : uint64_t{1} << 32 | static_cast<uint32_t>(event->key());
}

} // namespace

KeyReader::KeyReader() = default;
KeyReader::~KeyReader() = default;

void KeyReader::prepare()
{
#ifdef TAPWICK_HAVE_X11
    // The X keymap is looked up only once, so a display without XKB is not probed on every key.
    if (!m_keyMapTried) {
        m_keyMapTried = true;
        m_keyMap = X11KeyMap::forThisDisplay();
    }
    if (m_keyMap)
        (void)m_keyMap->current();
#endif
}

std::optional<int16_t> KeyReader::read(const QKeyEvent* event)
{
#ifdef TAPWICK_HAVE_X11
    prepare();
    if (m_keyMap && event->nativeScanCode()) {
        if (const KeyMap* map = m_keyMap->current())
            return map->deviceKey(event->nativeScanCode(), event->nativeModifiers());
    }
#endif
    return deviceKeyCode(event->key(), event->modifiers() & Qt::KeypadModifier);
}

std::optional<int16_t> KeyReader::pressed(const QKeyEvent* event)
{
    // try_emplace reads a key only on its first press, so auto-repeats return the stored code.
    const auto [held, isNew] = m_held.try_emplace(physicalKey(event));
    if (isNew)
        held->second = read(event);
    return held->second;
}

std::optional<int16_t> KeyReader::released(const QKeyEvent* event)
{
    const auto held = m_held.extract(physicalKey(event));
    return held ? held.mapped() : read(event);
}

} // namespace tw
