// The five faces: which buttons each one makes clickable, and that choosing
// one changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(Skins, EachSkinActivatesItsHotAreas)
{
    struct Row {
        MenuItem item;
        std::vector<HotArea> active;
    };
    using H = HotArea;
    const Row rows[] = {
        {MenuItem::SKIN4,
         {H::select_button_on_skin4, H::start_button_on_skin4, H::B_button_on_skin34, H::A_button_on_skin34}},
        {MenuItem::SKIN3, {H::select_button, H::start_button, H::B_button_on_skin34, H::A_button_on_skin34}},
        {MenuItem::SKIN2, {H::select_button, H::start_button, H::B_button, H::A_button}},
        {MenuItem::SKIN1, {H::select_button, H::start_button, H::B_button, H::A_button}},
        {MenuItem::SKIN0, {H::select_button, H::start_button, H::B_button, H::A_button}},
    };
    Rig r;
    r.load();
    for (const Row& row : rows) {
        r.choose(row.item);
        // Casting each index in 0..kHotAreaCount-1 to HotArea checks every area, so a row lists a
        // skin's whole active set: any area left out must be hidden.
        for (int i = 0; i < kHotAreaCount; ++i) {
            const H a = static_cast<H>(i);
            const bool expected = std::find(row.active.begin(), row.active.end(), a) != row.active.end();
            EXPECT_EQ(r.form().hot.visible(a), expected) << entryOf(row.item).name << " " << hotAreaInfo(a).name;
        }
        // Only the chosen skin's menu item may be checked, so the five items behave as one radio
        // group.
        for (MenuItem s : {MenuItem::SKIN0, MenuItem::SKIN1, MenuItem::SKIN2, MenuItem::SKIN3, MenuItem::SKIN4})
            EXPECT_EQ(r.form().menu.checked(s), s == row.item);
        // After each choice, the Paneru slot's picture index must follow SkinNo.
        EXPECT_EQ(r.form().lcd[Slot::Paneru].picture.index, r.form().SkinNo);
    }
}

// A run with the first hit at 0 should end just after ten seconds.
TEST(Skins, ChoosingASkinLeavesTheActivityAlone)
{
    Rig r;
    r.load();
    r.at(0);
    r.tap(Key::START);
    r.tap(Key::A);
    r.at(3000);
    // Switching skins mid-run must not restart or stop the run.
    r.choose(MenuItem::SKIN2);
    r.tap(Key::B);
    // At 10001 the run has ended, and the count of 2 shows that the B tap made after the skin
    // change still scored.
    r.at(10001);
    EXPECT_EQ(r.lcd(), "   2  0");
}

} // namespace
} // namespace tw::test
