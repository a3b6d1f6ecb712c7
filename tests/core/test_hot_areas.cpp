// Clicks on the painted buttons: which area a point is, and what a click
// presses.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tw::test {
namespace {

TEST(HotAreas, ClicksReachOnlyTheActiveAreasOfTheSkin)
{
    Rig r;
    r.load();
    r.choose(MenuItem::SKIN4);
    // Where the large A key would be but outside the small area: the face.
    EXPECT_EQ(r.form().hot.at({320, 165}), std::nullopt);
    EXPECT_EQ(r.form().hot.at({340, 186}), HotArea::A_button_on_skin34);
    r.choose(MenuItem::SKIN0);
    EXPECT_EQ(r.form().hot.at({320, 165}), HotArea::A_button);
    EXPECT_EQ(r.form().hot.at({62, 180}), std::nullopt);
    EXPECT_EQ(r.form().hot.at({63, 177}), HotArea::select_button);
}

TEST(HotAreaClicks, EveryClickDuringARunCounts)
{
    Rig r;
    r.load();
    r.at(0);
    r.click(HotArea::start_button);
    r.click(HotArea::A_button); // starts the run
    for (int i = 1; i <= 10; ++i) {
        r.at(i * 100);
        r.click(HotArea::A_button); // the first right after the starting click counts too
    }
    EXPECT_EQ(r.lcd(), "  11 10");
    r.click(HotArea::select_button); // refused during the run
    EXPECT_EQ(r.form().ModeNo, Mode::STNG);
    r.click(HotArea::A_button_on_skin34); // inactive with skin 0
    EXPECT_EQ(r.lcd(), "  11 10");
    r.at(10001);
    r.click(HotArea::select_button);
    r.click(HotArea::select_button); // a double click: two presses
    EXPECT_EQ(r.form().ModeNo, Mode::STOP);
}

TEST(HotAreaClicks, AClickLeavesItsButtonReleased)
{
    struct Row {
        HotArea area;
        int16_t key;
    };
    for (const Row row : {Row{HotArea::A_button, Key::A}, Row{HotArea::B_button, Key::B}}) {
        Rig r;
        r.load();
        r.at(0);
        r.tap(Key::START);
        r.click(row.area); // starts the run
        r.press(row.key);  // the same button on the keyboard is a new press
        EXPECT_EQ(r.lcd(), "   2 10") << hotAreaInfo(row.area).name;
        r.release(row.key);
        r.click(row.area);
        EXPECT_EQ(r.lcd(), "   3 10") << hotAreaInfo(row.area).name;
    }
}

} // namespace
} // namespace tw::test
