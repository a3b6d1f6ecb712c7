// The popup menu as data: items, captions, check marks and availability. The
// shell turns it into a real menu and reports the chosen item back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tw {

// The items under the original design's names; HAIFUN0 to HAIFUN2 (hyphen)
// are the separators.
enum class MenuItem : uint8_t {
    VIEW,
    VIEW_MAX,
    VIEW_COMPACT,
    VIEW_MIN,
    HAIFUN0,
    TOP_VIEW,
    CLOCK,
    CLOCK_24,
    CLOCK_12,
    CLOCK_24_ABOUT,
    CLOCK_12_ABOUT,
    SKIN,
    SKIN0,
    SKIN1,
    SKIN2,
    SKIN3,
    SKIN4,
    CONTROLLERS,
    HISTORY,
    HAIFUN1,
    RESET,
    HAIFUN2,
    Quit,
    Count
};
inline constexpr int kMenuItemCount = static_cast<int>(MenuItem::Count);

struct MenuEntry {
    MenuItem item;
    const char* name;    // the item's name, as used in code and tests
    const char* caption; // UTF-8, exact; "-" is a separator
    bool submenu;        // opens the entries that follow with parent == item
    MenuItem parent;     // MenuItem::Count for the popup's own entries
};

// The tree in display order.
const std::vector<MenuEntry>& menuTree();

class Menu {
public:
    Menu();
    bool checked(MenuItem item) const { return m_checked[index(item)]; }
    bool enabled(MenuItem item) const { return m_enabled[index(item)]; }
    void setChecked(MenuItem item, bool on) { m_checked[index(item)] = on; }

private:
    static int index(MenuItem item) { return static_cast<int>(item); }
    std::array<bool, kMenuItemCount> m_checked{};
    std::array<bool, kMenuItemCount> m_enabled{};
};

} // namespace tw
