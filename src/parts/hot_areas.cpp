/*
 * Holds a fixed table of the eight hot areas with their face rectangles and key codes. It finds
 * which visible area a face point falls in.
 */
#include "parts/hot_areas.h"

#include "parts/key_codes.h"

namespace tw {

namespace {
// Entries must stay in HotArea order, because hotAreaInfo and at both index this table by the
// enum's value.
const std::array<HotAreaInfo, kHotAreaCount> kAreas = {{
    {HotArea::select_button, "select_button", {63, 177, 48, 19}, Key::SELECT},
    {HotArea::start_button, "start_button", {140, 176, 48, 19}, Key::START},
    {HotArea::select_button_on_skin4, "select_button_on_skin4", {70, 174, 24, 24}, Key::SELECT},
    {HotArea::start_button_on_skin4, "start_button_on_skin4", {147, 174, 24, 24}, Key::START},
    {HotArea::B_button, "B_button", {239, 161, 49, 49}, Key::B},
    {HotArea::A_button, "A_button", {315, 160, 49, 49}, Key::A},
    {HotArea::B_button_on_skin34, "B_button_on_skin34", {251, 174, 25, 25}, Key::B},
    {HotArea::A_button_on_skin34, "A_button_on_skin34", {328, 174, 25, 25}, Key::A},
}};
} // namespace

const HotAreaInfo& hotAreaInfo(HotArea area)
{
    return kAreas[static_cast<int>(area)];
}

std::optional<HotArea> HotAreas::at(Point p) const
{
    // Later areas were created later and lie above the earlier ones.
    for (int i = kHotAreaCount - 1; i >= 0; --i) {
        // Scanning from the last entry down returns the topmost match. For example, (260, 180)
        // lies in both B_button and B_button_on_skin34, and gives the latter when both are
        // visible.
        if (m_visible[i] && kAreas[i].rect.contains(p))
            return kAreas[i].area;
    }
    // This is reached when the point lies in no area or only in hidden ones.
    return std::nullopt;
}

} // namespace tw
