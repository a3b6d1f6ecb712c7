#include "platform/input/controller_bindings.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cctype>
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

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "none", or nothing at all: bound to no button on purpose.
bool unbound(const std::string& text)
{
    return text.empty() || upper(text) == "NONE";
}

std::optional<uint16_t> parseButton(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    // The kernel's names are in capitals; the file's names may be in any case.
    int code = libevdev_event_code_from_name(EV_KEY, upper(text).c_str());
    if (code < 0 && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos)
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

ControllerBindings::Model ControllerBindings::read(const EvdevInfo& controller)
{
    Model m;
    std::array<bool, kBindableKeys.size()> given{};
    for (size_t i = 0; i < kBindableKeys.size(); ++i) {
        const std::optional<std::string> stored =
            m_store.GetSetting(kControllersSection, settingKey(controller, kBindableKeys[i]));
        if (!stored)
            continue;
        given[i] = true;
        if (unbound(*stored))
            continue;
        const std::optional<uint16_t> button = parseButton(*stored);
        if (!button) {
            m.problems.push_back({kBindableKeys[i], *stored, BindingProblem::Why::NoButton, 0});
            continue;
        }
        // A button pressed for two device buttons could only ever be one of
        // them; the window swaps them, the file may not.
        const auto first = std::find(m.buttons.begin(), m.buttons.begin() + static_cast<ptrdiff_t>(i), button);
        if (first != m.buttons.begin() + static_cast<ptrdiff_t>(i)) {
            m.problems.push_back({kBindableKeys[i], *stored, BindingProblem::Why::Taken,
                                  kBindableKeys[static_cast<size_t>(first - m.buttons.begin())]});
            continue;
        }
        m.buttons[i] = button;
    }
    // The device buttons the file does not name keep the kernel's layout. One
    // whose button the file gave to another takes that one's own, as a
    // binding in the window swaps them.
    const auto holder = [&m](uint16_t button) {
        return static_cast<size_t>(std::find(m.buttons.begin(), m.buttons.end(), button) - m.buttons.begin());
    };
    for (size_t i = 0; i < kBindableKeys.size(); ++i) {
        if (given[i])
            continue;
        std::optional<uint16_t> button = defaultButton(controller, kBindableKeys[i]);
        if (button && holder(*button) < kBindableKeys.size()) {
            button = defaultButton(controller, kBindableKeys[holder(*button)]);
            if (button && holder(*button) < kBindableKeys.size())
                button.reset();
        }
        m.buttons[i] = button;
    }
    return m;
}

ControllerBindings::Model& ControllerBindings::model(const EvdevInfo& controller)
{
    const auto it = m_models.find(controller.modelId());
    if (it != m_models.end())
        return it->second;
    return m_models.emplace(controller.modelId(), read(controller)).first->second;
}

std::optional<int16_t> ControllerBindings::keyFor(const EvdevInfo& controller, uint16_t button)
{
    const Buttons& buttons = model(controller).buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == button)
            return kBindableKeys[i];
    }
    return std::nullopt;
}

std::optional<uint16_t> ControllerBindings::buttonFor(const EvdevInfo& controller, int16_t key)
{
    const size_t i = indexOf(key);
    return i < kBindableKeys.size() ? model(controller).buttons[i] : std::nullopt;
}

const std::vector<BindingProblem>& ControllerBindings::problems(const EvdevInfo& controller)
{
    return model(controller).problems;
}

void ControllerBindings::bind(const EvdevInfo& controller, int16_t key, uint16_t button)
{
    const size_t i = indexOf(key);
    if (i >= kBindableKeys.size())
        return;
    Model& m = model(controller);
    Buttons& buttons = m.buttons;
    for (auto& b : buttons) {
        if (b == button)
            b = buttons[i];
    }
    buttons[i] = button;
    // Every device button of the model is written again: what the file
    // held and was not taken is replaced.
    m.problems.clear();
    for (size_t k = 0; k < buttons.size(); ++k) {
        m_store.SaveSetting(kControllersSection, settingKey(controller, kBindableKeys[k]),
                            buttons[k] ? buttonName(*buttons[k]) : "none");
    }
    m_store.flush();
}

} // namespace tw
