// Which button of a controller stands for which button of the device, kept
// in the settings file: section CONTROLLERS, a key for each model and device
// button ("054C:09CC A"), the kernel's name of the controller's button as
// the value ("BTN_EAST"). Controllers of one model share their bindings; a
// model never bound plays with the kernel's gamepad layout.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "host/host.h"
#include "parts/key_codes.h"
#include "platform/input/evdev_device.h"

namespace tw {

inline constexpr const char* kControllersSection = "CONTROLLERS";

// The device buttons a controller can press, in the order they are shown.
inline constexpr std::array<int16_t, 4> kBindableKeys = {Key::A, Key::B, Key::START, Key::SELECT};
// "A", "B", "START" or "SELECT".
const char* deviceButtonName(int16_t key);
// The kernel's name of a button ("BTN_SOUTH"), or its number.
std::string buttonName(uint16_t code);

class ControllerBindings {
public:
    explicit ControllerBindings(SettingsStore& store) : m_store(store) {}

    // The device key `button` of this controller stands for, if any.
    std::optional<int16_t> keyFor(const EvdevInfo& controller, uint16_t button);
    // The controller's button that stands for device key `key`, if any.
    std::optional<uint16_t> buttonFor(const EvdevInfo& controller, int16_t key);
    // Makes `button` stand for `key` on this model; the device button it
    // stood for until now takes the one `key` had. Saved at once.
    void bind(const EvdevInfo& controller, int16_t key, uint16_t button);

private:
    using Buttons = std::array<std::optional<uint16_t>, kBindableKeys.size()>;
    Buttons& model(const EvdevInfo& controller);

    SettingsStore& m_store;
    std::map<std::string, Buttons> m_models; // by model id, read once
};

} // namespace tw
