// The second look of the main screen: a right press anywhere changes the
// skin through a block dissolve, on the disk's own archives.
#include <gtest/gtest.h>

#include "mainwindow/skintable.h"
#include "controls/button.h"
#include "controls/monitor.h"
#include "controls/roundlistview.h"
#include "controls/textview.h"
#include "disk_fixture.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

struct SkinFixture : DiskFixture {
    void start(const std::string& settings)
    {
        // A still screen: no turning pattern, no lens, the pointer away from
        // every control.
        DiskFixture::start("set Rotor-zoom 0\nset Lupa 0\n" + settings + "move 5 5\n");
        run("wait 3000\n"); // the monitor is on and the buttons have dimmed
    }
};

} // namespace

TEST_F(SkinFixture, ARightPressDissolvesIntoTheOtherSkinAndASecondOneRestoresTheStart)
{
    start("set Fade 1\n");
    const Bitmap startlook = scenario.window.screen;
    // Right on a tick, so that the fifth tick after the press is at t = 0.1.
    run("press 300 200 right\nrelease 300 200 right\nexpect phase 1\nwait 100\n");
    // The first tile has moved right by 20 and down by 9.
    EXPECT_EQ(scenario.window.screen.pixel(20, 9), startlook.pixel(0, 0));
    EXPECT_EQ(scenario.window.screen.pixel(59, 48), startlook.pixel(39, 39));
    run("wait 1000\nexpect phase 2\n");

    const SkinValues& look = skintable[1];
    EXPECT_EQ(scenario.form().skin(), 1);
    EXPECT_EQ(find<TextView>("btextview")->rect, look.textview);
    EXPECT_EQ(find<TextView>("btextview")->font.color, look.textcolor);
    EXPECT_EQ(find<RoundListView>("blistview")->rect, look.listview);
    EXPECT_EQ(find<RoundListView>("blistview")->listview->selcolor, look.thumbcolor);
    EXPECT_EQ(find<Monitor>("bmonitor")->rect, look.monitor);
    EXPECT_EQ(find<Monitor>("bmonitor")->backcolor, look.backcolor);
    for (const SkinButton& b : look.buttons) {
        const Rect r = find<Button>(b.name)->rect;
        EXPECT_EQ((Point{r.left, r.top}), b.topleft) << b.name;
    }
    EXPECT_FALSE(find<Button>("bmarycha")->visible);
    EXPECT_TRUE(find<Control>("blayer1a")->visible);

    run("press 300 200 right\nrelease 300 200 right\nwait 1100\nexpect phase 2\nwait 3000\n");
    EXPECT_EQ(scenario.form().skin(), 0);
    EXPECT_TRUE(scenario.window.screen.pixels == startlook.pixels) << "the start-up look comes back exactly";
}

TEST_F(SkinFixture, TwoRightPressesWithinASecondGiveOneChange)
{
    start("set Fade 1\n");
    run("press 300 200 right\nrelease 300 200 right\nwait 500\npress 300 200 right\nrelease 300 200 right\n"
        "wait 600\nexpect phase 2\n");
    EXPECT_EQ(scenario.form().skin(), 1);
}

TEST_F(SkinFixture, ARightPressClosesTheSetupPanelAndWithoutFadeTheChangeIsInstant)
{
    start("set Fade 0\n");
    const Point setup = skintable[0].buttons[0].topleft;
    run(clickat({setup.x + 15, setup.y + 15}) + "wait 600\n");
    ASSERT_EQ(scenario.form().panel(), PanelState::setup);
    run("press 300 200 right\nrelease 300 200 right\nwait 20\nexpect phase 2\n");
    EXPECT_EQ(scenario.form().skin(), 1);
    EXPECT_EQ(scenario.form().panel(), PanelState::none);
    EXPECT_EQ(find<Control>("bsetupview"), nullptr);
}

} // namespace mirvo
