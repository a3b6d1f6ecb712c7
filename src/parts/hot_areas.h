// The eight transparent hot areas over the painted buttons, in face pixels.
// The current skin makes one of each pair active; a click inside an active
// area presses its button instead of reaching the face.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "parts/geometry.h"

namespace tw {

enum class HotArea : uint8_t {
    select_button,
    start_button,
    select_button_on_skin4,
    start_button_on_skin4,
    B_button,
    A_button,
    B_button_on_skin34,
    A_button_on_skin34,
    Count
};
inline constexpr int kHotAreaCount = static_cast<int>(HotArea::Count);

struct HotAreaInfo {
    HotArea area;
    const char* name;
    Rect rect;    // face pixels
    int16_t code; // key code the click sends
};

const HotAreaInfo& hotAreaInfo(HotArea area);

class HotAreas {
public:
    HotAreas() { m_visible.fill(true); }
    bool visible(HotArea a) const { return m_visible[static_cast<int>(a)]; }
    void setVisible(HotArea a, bool on) { m_visible[static_cast<int>(a)] = on; }
    // The active area under a face point, topmost first.
    std::optional<HotArea> at(Point facePoint) const;

private:
    std::array<bool, kHotAreaCount> m_visible{};
};

} // namespace tw
