#include "platform/input/controller_bindings.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cstdlib>

namespace tw {

namespace {

size_t indexOf(int16_t key)
{
    return static_cast<size_t>(std::find(kBindableKeys.begin(), kBindableKeys.end(), key) - kBindableKeys.begin());
}

std::string settingKey(const EvdevInfo& controller, int16_t key)
{
    return controller.modelId() + " " + deviceButtonName(key);
}

std::optional<uint16_t> parseButton(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    int code = libevdev_event_code_from_name(EV_KEY, text.c_str());
    if (code < 0 && text.find_first_not_of("0123456789") == std::string::npos)
        code = std::atoi(text.c_str());
    if (code <= 0 || code >= KEY_CNT)
        return std::nullopt;
    return static_cast<uint16_t>(code);
}

// The kernel's gamepad layout: the right face button is the device's A, the
// bottom one its B, as they lie on the device's face; a joystick's trigger
// and thumb button where there is no gamepad layout.
std::optional<uint16_t> defaultButton(const EvdevInfo& controller, int16_t key)
{
    const bool gamepad = controller.buttons[BTN_SOUTH];
    std::optional<uint16_t> b;
    if (key == Key::A)
        b = gamepad ? BTN_EAST : BTN_TRIGGER;
    else if (key == Key::B)
        b = gamepad ? BTN_SOUTH : BTN_THUMB;
    else if (key == Key::START && gamepad)
        b = BTN_START;
    else if (key == Key::SELECT && gamepad)
        b = BTN_SELECT;
    if (b && !controller.buttons[*b])
        return std::nullopt;
    return b;
}

} // namespace

const char* deviceButtonName(int16_t key)
{
    switch (key) {
    case Key::A: return "A";
    case Key::B: return "B";
    case Key::START: return "START";
    case Key::SELECT: return "SELECT";
    default: return "?";
    }
}

std::string buttonName(uint16_t code)
{
    if (const char* name = libevdev_event_code_get_name(EV_KEY, code))
        return name;
    return std::to_string(code);
}

ControllerBindings::Buttons& ControllerBindings::model(const EvdevInfo& controller)
{
    const auto [it, added] = m_models.try_emplace(controller.modelId());
    if (added) {
        for (size_t i = 0; i < kBindableKeys.size(); ++i) {
            const std::optional<std::string> stored =
                m_store.GetSetting(kControllersSection, settingKey(controller, kBindableKeys[i]));
            // A text that names no button (edited by hand) binds nothing.
            it->second[i] = stored ? parseButton(*stored) : defaultButton(controller, kBindableKeys[i]);
        }
    }
    return it->second;
}

std::optional<int16_t> ControllerBindings::keyFor(const EvdevInfo& controller, uint16_t button)
{
    const Buttons& buttons = model(controller);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == button)
            return kBindableKeys[i];
    }
    return std::nullopt;
}

std::optional<uint16_t> ControllerBindings::buttonFor(const EvdevInfo& controller, int16_t key)
{
    const size_t i = indexOf(key);
    return i < kBindableKeys.size() ? model(controller)[i] : std::nullopt;
}

void ControllerBindings::bind(const EvdevInfo& controller, int16_t key, uint16_t button)
{
    const size_t i = indexOf(key);
    if (i >= kBindableKeys.size())
        return;
    Buttons& buttons = model(controller);
    for (auto& b : buttons) {
        if (b == button)
            b = buttons[i];
    }
    buttons[i] = button;
    for (size_t k = 0; k < buttons.size(); ++k) {
        m_store.SaveSetting(kControllersSection, settingKey(controller, kBindableKeys[k]),
                            buttons[k] ? buttonName(*buttons[k]) : "none");
    }
    m_store.flush();
}

} // namespace tw
