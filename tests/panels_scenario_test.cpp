// The live parts of the main screen: the monitor showing the chosen entry,
// and the setup and music panels that open in its place, on the disk's own
// archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "mainwindow/skintable.h"
#include "controls/listview.h"
#include "controls/monitor.h"
#include "controls/roundlistview.h"
#include "controls/slider.h"
#include "controls/textview.h"
#include "base/settings.h"
#include "disk_fixture.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

struct PanelFixture : DiskFixture {
    void start(const std::string& settings = "") { DiskFixture::start("set Fade 0\n" + settings); }
    void click(Point p) { run(clickat(p) + "wait 20\n"); }
    // The middle of a button of the first skin: 0 setup, 1 music.
    Point button(int i) { return {skintable[0].buttons[i].topleft.x + 15, skintable[0].buttons[i].topleft.y + 15}; }
    Monitor& monitor() { return *scenario.find<Monitor>("bmonitor"); }
    // How many copies to the window touch the monitor over 200 ms (ten
    // ticks), once the start entry is on.
    long idlemonitorcopies()
    {
        run("wait 1200\n");
        const Rect r = monitor().rect;
        scenario.window.copies.clear();
        run("wait 200\n");
        return std::count_if(scenario.window.copies.begin(), scenario.window.copies.end(), [&r](const Area& c) {
            return c.left <= r.right && c.right > r.left && c.top <= r.bottom && c.bottom > r.top;
        });
    }
};

} // namespace

TEST_F(PanelFixture, TheStartEntrySlidesInAndAnotherEntrySwitchesOffLoadsAndOn)
{
    start();
    Monitor& m = monitor();
    const ListView& list = *find<RoundListView>("blistview")->listview;
    // The screen opens on the switch-on of the start entry.
    run("wait 1500\n");
    EXPECT_EQ(m.curitem.filename, list.items[2].filename);
    EXPECT_EQ(m.state, Monitor::State::on);
    const Point iconon = m.iconpos;

    run("keydown right\nkeyup right\nwait 20\n");
    EXPECT_EQ(m.state, Monitor::State::switchingoff);
    EXPECT_EQ(m.nextitem.filename, list.items[size_t(list.selected)].filename);
    run("wait 500\n");
    EXPECT_NE(m.state, Monitor::State::switchingoff);
    EXPECT_EQ(m.curitem.filename, list.items[size_t(list.selected)].filename);
    run("wait 600\n");
    EXPECT_EQ(m.state, Monitor::State::on);
    EXPECT_EQ(m.iconpos, iconon);
}

TEST_F(PanelFixture, TheSetupPanelOpensAfterTheSwitchOffWithTheSettingsAndTogglesAtOnce)
{
    start("set Lupa 0\nset Rotor-zoom 1\n");
    click(button(0));
    EXPECT_EQ(scenario.form().panel(), PanelState::setupasked);
    EXPECT_EQ(find<SwitchListView>("bsetupview"), nullptr);
    run("wait 520\n");
    auto* list = find<SwitchListView>("bsetupview");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(scenario.form().panel(), PanelState::setup);
    ASSERT_GE(list->states.size(), 5u);
    EXPECT_EQ(list->states[2], 0) << "fade off";
    EXPECT_EQ(list->states[3], 0) << "lens off";
    EXPECT_EQ(list->states[4], 1) << "rotor-zoom on";
    // The marks: red for on, black for off, at the start of their lines.
    const Rect r = list->rect;
    const int lh = list->lineheight();
    run("wait 40\n");
    auto markcolour = [&](int line) {
        for (int x = r.left; x < r.left + 12; ++x) {
            const Color c = scenario.window.screen.pixel(x, r.top + line * lh + lh / 2);
            if (c == Color{255, 0, 0} || c == Color{0, 0, 0}) return c;
        }
        return Color{1, 2, 3};
    };
    EXPECT_EQ(markcolour(4), (Color{255, 0, 0}));
    EXPECT_EQ(markcolour(3), (Color{0, 0, 0}));

    // A press on the lens line switches the lens on at once.
    click({r.left + 20, r.top + 3 * lh + lh / 2});
    EXPECT_TRUE(scenario.form().settings().magnifier);
    // The setup button closes the panel; the monitor comes on again.
    click(button(0));
    EXPECT_EQ(find<SwitchListView>("bsetupview"), nullptr);
    EXPECT_EQ(scenario.form().panel(), PanelState::none);
    run("wait 600\n");
    EXPECT_EQ(monitor().state, Monitor::State::on);
}

TEST_F(PanelFixture, TheMusicButtonSwapsPanelsAtOnceAndTheListPlaysAndStops)
{
    start();
    click(button(0));
    run("wait 520\n");
    ASSERT_EQ(scenario.form().panel(), PanelState::setup);
    click(button(1));
    EXPECT_EQ(scenario.form().panel(), PanelState::music) << "no animation between the panels";
    EXPECT_EQ(find<SwitchListView>("bsetupview"), nullptr);
    auto* list = find<ListView>("bmusiclist");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(find<VolumeSlider>("bvolume"), nullptr);
    EXPECT_EQ(list->items[size_t(list->selected)].filename, "e.xm") << "the playing module is selected";

    // Press each line until a module other than the start one plays, then
    // find the stop entry the same way.
    const Rect r = list->rect;
    const int lh = list->lineheight();
    for (int line = 0; line * lh < r.bottom - r.top; ++line) {
        click({r.left + 10, r.top + line * lh + lh / 2});
        if (scenario.form().music().state() != "e.xm") break;
    }
    EXPECT_NE(scenario.form().music().state(), "e.xm");
    EXPECT_EQ(scenario.form().music().state(), list->items[size_t(list->selected)].filename);
    EXPECT_GT(loudness(scenario.sound), 500);
    for (int i = 0; i < 10 && scenario.form().music().state() != "@stop"; ++i) {
        list->select(int32_t(list->items.size()) - 1);
        list->onpress(list->pressowner, list);
    }
    EXPECT_EQ(scenario.form().music().state(), "@stop");
    EXPECT_EQ(loudness(scenario.sound), 0);

    // The music button closes its own panel.
    click(button(1));
    EXPECT_EQ(scenario.form().panel(), PanelState::none);
    EXPECT_EQ(find<ListView>("bmusiclist"), nullptr);
}

// Over the open music list the wheel scrolls its lines, one a notch, and
// leaves the text alone; the list stays where the wheel left it.
TEST_F(PanelFixture, TheWheelOverTheMusicListScrollsItsLines)
{
    start();
    click(button(1));
    run("wait 520\n");
    auto* list = find<ListView>("bmusiclist");
    ASSERT_NE(list, nullptr);
    const int32_t lh = list->lineheight();
    const int32_t last = list->viewheight() - list->totalheight();
    ASSERT_LT(last, -lh) << "a list that can scroll";
    const Rect r = list->rect;
    run("move " + std::to_string(r.left + 10) + " " + std::to_string(r.top + 10) + "\n");
    const int32_t start = list->scrolly, selected = list->selected;
    const int32_t text = find<TextView>("btextview")->scrolly;
    run("wheel down\nwait 200\n");
    EXPECT_EQ(list->scrolly, std::max(start - lh, last));
    run("wheel down\nwheel down\nwheel down\nwheel down\nwheel down\nwheel down\nwheel down\nwait 200\n");
    EXPECT_EQ(list->scrolly, std::max(start - 8 * lh, last));
    run("wheel up\nwait 200\n");
    EXPECT_EQ(list->scrolly, std::max(start - 8 * lh, last) + lh);
    EXPECT_EQ(list->selected, selected);
    EXPECT_EQ(find<TextView>("btextview")->scrolly, text);
}

TEST_F(PanelFixture, TheSliderSetsTheVolumeAndTheOutputFollows)
{
    start();
    click(button(1));
    run("wait 520\n");
    auto* slider = find<VolumeSlider>("bvolume");
    ASSERT_NE(slider, nullptr);
    loudness(scenario.sound); // past the volume ramp
    const int full = loudness(scenario.sound);
    ASSERT_GT(full, 500);
    const Rect r = slider->rect;
    const Settings& settings = scenario.form().settings();
    click({r.left + (r.right - r.left) / 4, (r.top + r.bottom) / 2});
    EXPECT_LT(settings.volume, 40);
    EXPECT_GT(settings.volume, 10);
    EXPECT_EQ(scenario.sound.getvolume(), settings.volume);
    loudness(scenario.sound);
    EXPECT_LT(loudness(scenario.sound), full * 6 / 10);

    // With nothing playing the setting still follows; the output hears of it
    // when the next module starts.
    auto* list = find<ListView>("bmusiclist");
    ASSERT_NE(list, nullptr);
    const int32_t stop = int32_t(list->items.size()) - 1;
    ASSERT_EQ(list->items[size_t(stop)].filename, "@stop");
    list->select(stop);
    list->onpress(list->pressowner, list);
    const int32_t quiet = settings.volume;
    click({r.left, (r.top + r.bottom) / 2});
    EXPECT_EQ(settings.volume, 0);
    EXPECT_EQ(scenario.sound.getvolume(), quiet);
    list->select(1);
    list->onpress(list->pressowner, list);
    ASSERT_EQ(scenario.form().music().state(), list->items[1].filename);
    EXPECT_EQ(scenario.sound.getvolume(), 0);
}

TEST_F(PanelFixture, WithoutRotorZoomTheIdleMonitorIsStillBetweenTicks)
{
    start("set Rotor-zoom 0\n");
    EXPECT_EQ(idlemonitorcopies(), 0) << "the idle monitor was copied again";
}

// The other side of the test above: the copies it counts are there to see.
TEST_F(PanelFixture, WithRotorZoomTheMonitorIsCopiedEveryTick)
{
    start("set Rotor-zoom 1\n");
    EXPECT_GE(idlemonitorcopies(), 10);
}

TEST_F(PanelFixture, TheRunnerClicksTheMiddleOfAControlNamedOnTheScreen)
{
    start();
    run("click bsetup\nwait 600\n");
    EXPECT_EQ(scenario.form().panel(), PanelState::setup);

    // A control that is not on the screen now fails the script and says so.
    std::istringstream absent("click bvolume\n");
    errors.str("");
    EXPECT_EQ(scenario.run(absent, errors), Scenario::failed);
    EXPECT_NE(errors.str().find("line 1: no control bvolume on the screen"), std::string::npos) << errors.str();
    std::istringstream nameless("click\n");
    EXPECT_EQ(scenario.run(nameless, errors), Scenario::unreadable);

    run("click bmusic\nwait 20\nclick bvolume\n");
    ASSERT_EQ(scenario.form().panel(), PanelState::music);
    const auto* slider = find<VolumeSlider>("bvolume");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->position, slider->valueat((slider->rect.left + slider->rect.right) / 2));
    EXPECT_EQ(scenario.form().settings().volume, slider->position);
    EXPECT_NE(slider->position, 100);
}

} // namespace mirvo
