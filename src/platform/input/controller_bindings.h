// Which button of a controller stands for which button of the device, kept
// in the settings file: section CONTROLLERS, a key for each model and device
// button ("054C:09CC A"), the kernel's name of the controller's button as
// the value ("BTN_EAST", in any letter case, or the button's number; "none"
// for no button). Controllers of one model share their bindings; a model
// never bound plays with the kernel's gamepad layout.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// A binding the settings file holds that is not taken: it binds nothing,
// until the player binds that device button again.
struct BindingProblem {
    enum class Why : uint8_t {
        NoButton, // the text names no button
        Taken,    // the button is already another device button's
    };
    int16_t key = 0;  // the device button it was for
    std::string text; // the value as the file holds it
    Why why = Why::NoButton;
    int16_t takenBy = 0; // Taken: the device button that keeps the button
};

class ControllerBindings {
public:
    explicit ControllerBindings(SettingsStore& store) : m_store(store) {}

    // The device key `button` of this controller stands for, if any.
    std::optional<int16_t> keyFor(const EvdevInfo& controller, uint16_t button);
    // The controller's button that stands for device key `key`, if any.
    std::optional<uint16_t> buttonFor(const EvdevInfo& controller, int16_t key);
    // Makes `button` stand for `key` on this model; the device button it
    // stood for until now takes the one `key` had. Saved at once, which
    // settles every problem of the model.
    void bind(const EvdevInfo& controller, int16_t key, uint16_t button);
    // The bindings of this model the file holds and that were not taken, in
    // the order of kBindableKeys. Where the file gives one button to two
    // device buttons, the first in that order keeps it.
    const std::vector<BindingProblem>& problems(const EvdevInfo& controller);

private:
    using Buttons = std::array<std::optional<uint16_t>, kBindableKeys.size()>;
    struct Model {
        Buttons buttons;
        std::vector<BindingProblem> problems;
    };
    Model& model(const EvdevInfo& controller);
    Model read(const EvdevInfo& controller);

    SettingsStore& m_store;
    std::map<std::string, Model> m_models; // by model id, read once
};

} // namespace tw
