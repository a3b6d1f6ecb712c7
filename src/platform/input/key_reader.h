// Which device key a Qt key event is. Letters are read by the keyboard layout
// where the X server gives it, and a key keeps the code it was pressed as
// until it is let go, whatever modifier or layout changes meanwhile.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QKeyEvent;

namespace tw {

class X11KeyMap;

class KeyReader {
public:
    KeyReader();
    ~KeyReader();

    // The device key a press (auto-repeated presses too) stands for, or
    // nothing for a key the device does not use.
    std::optional<int16_t> pressed(const QKeyEvent* event);
    // The device key a release lets go of. A key pressed before the window
    // had the focus is read as it is now.
    std::optional<int16_t> released(const QKeyEvent* event);
    // Reads the keyboard layout now rather than at the first press, which
    // would wait for it.
    void prepare();
    // Keys let go while the focus was elsewhere never say so: forget them.
    void forgetHeld() { m_held.clear(); }

private:
    std::optional<int16_t> read(const QKeyEvent* event);

    // The code each held key was pressed as, by physical key.
    std::map<uint64_t, std::optional<int16_t>> m_held;
#ifdef TAPWICK_HAVE_X11
    std::unique_ptr<X11KeyMap> m_keyMap;
    bool m_keyMapTried = false;
#endif
};

} // namespace tw
