// Message boxes are modal to the main window only: the frame ticks and the
// window's repaint go on while one is open, and input waits until it is
// dismissed. A box that stays open until the test dismisses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mainloop.h"
#include "scenario.h"
#include "base/settings.h"
#include "test_data.h"

namespace mirvo {

namespace {

struct FakeMessageBox : MessageBox {
    void show(const std::string& text) override
    {
        texts.push_back(text);
        shown = true;
    }
    bool open() override { return shown; }
    std::vector<std::string> texts;
    bool shown = false;
};

// The main loop on the runner's clock, for a number of ticks.
struct TickingLoop : FormLoop {
    TickingLoop(MainWindow& form, VirtualClock& clock, int ticks) : FormLoop(form, clock), virtualclock(clock), last(ticks) {}
    void dispatchwaiting() override {}
    void waitforevent(uint32_t ms) override { virtualclock.advance(ms); }
    void tick() override
    {
        ++ticks;
        FormLoop::tick();
    }
    bool finished() override { return FormLoop::finished() || ticks == last; }
    VirtualClock& virtualclock;
    int last;
    int ticks = 0;
};

} // namespace

TEST(MessageBox, TheTicksGoOnWhileInputWaitsForTheBox)
{
    TempFolder data;
    data.writearchives();
    Scenario scenario(data.path.string(), data.path.string());
    FakeMessageBox box;
    scenario.messagebox = &box;
    scenario.runtomainscreen();
    MainWindow& form = scenario.form();

    // Down held, then full screen asked for where the display has no mode for
    // it: the box opens and the key is let go.
    form.keydown(vkdown);
    scenario.display.modes.clear();
    form.findmodes();
    form.fullscreen(true);
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_TRUE(box.open());
    EXPECT_FALSE(form.heldkeys().held(HeldKey::textdown));

    // The ticks and the copies to the window go on; presses, keys and the
    // wheel do not reach the disk.
    const uint32_t before = scenario.clock.now();
    const size_t copies = scenario.window.copies.size();
    TickingLoop running(form, scenario.clock, 50);
    runmainloop(running);
    EXPECT_EQ(running.ticks, 50);
    EXPECT_GE(scenario.clock.now() - before, 49 * tickinterval);
    form.paint({0, 0, 640, 480}); // as an expose of the window does
    EXPECT_GT(scenario.window.copies.size(), copies);
    form.keydown(vkescape);
    form.mousedown(mbright, 100, 100);
    form.mouseup(mbright, 100, 100);
    form.keydown(vkdown);
    EXPECT_EQ(form.phase(), Phase::main) << "Escape reached the disk";
    EXPECT_EQ(form.skin(), 0) << "the right press reached the disk";
    EXPECT_FALSE(form.heldkeys().held(HeldKey::textdown));

    // Dismissed: the disk takes input again.
    box.shown = false;
    form.keydown(vkescape);
    EXPECT_EQ(form.phase(), Phase::closingsetup);
}

// A start module of 2 GB is refused unread, and the box says so: the cover
// never waits for it.
TEST(MessageBox, AModuleTooLargeToPlayIsSaid)
{
    TempFolder data;
    data.writearchives();
    data.writeholed("mus.dat", {{"e.xm", INT32_MAX}});
    Scenario scenario(data.path.string(), data.path.string());
    FakeMessageBox box;
    scenario.messagebox = &box;
    scenario.runtomainscreen();
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_NE(box.texts[0].find("\"e.xm\" is not played: it takes 2048 MB"), std::string::npos) << box.texts[0];
    EXPECT_EQ(scenario.form().music().state(), "@stop");
}

} // namespace mirvo
