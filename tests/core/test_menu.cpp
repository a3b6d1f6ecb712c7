// The popup menu's data: the tree, its captions and which items act.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Menu, TreeCaptionsAndAvailability)
{
    std::string top;
    for (const MenuEntry& e : menuTree()) {
        if (e.parent == MenuItem::Count)
            top += std::string(e.name) + " ";
    }
    EXPECT_EQ(top, "VIEW HAIFUN0 TOP_VIEW CLOCK SKIN CONTROLLERS HISTORY HAIFUN1 RESET HAIFUN2 Quit ");
    EXPECT_STREQ(entryOf(MenuItem::CLOCK_12).caption, "[12時間] 通常時計 ");
    EXPECT_STREQ(entryOf(MenuItem::SKIN2).caption, "オリジナル 1");
    Menu m;
    EXPECT_FALSE(m.enabled(MenuItem::RESET));
    EXPECT_FALSE(m.enabled(MenuItem::HAIFUN1));
    EXPECT_TRUE(m.enabled(MenuItem::Quit));
    Rig r;
    r.load();
    r.choose(MenuItem::RESET); // has no action
    EXPECT_FALSE(r.device->ended());
}

} // namespace
} // namespace tw::test
