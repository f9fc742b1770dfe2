// Timelines of the main screen's buttons and pointer, run through the
// scenario engine on archives made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "mainwindow/skintable.h"
#include "base/settings.h"
#include "controls/button.h"
#include "picture_fixtures.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

// Three distinct solid colours, so a single pixel read from the window tells the up picture, the
// down picture and the pointer picture apart.
constexpr Color upcolor{40, 200, 90};
constexpr Color downcolor{230, 60, 20};
constexpr Color pointercolor{250, 250, 0};

// Writes the archives before any test starts the scenario: an up and a down 40 by 30 JPEG for each
// of the five main-screen buttons, plus a 12 by 16 pointer bitmap.
struct MainScreenFixture : ScratchDiskFixture {
    MainScreenFixture()
    {
        std::vector<ArchiveEntry> gfx;
        for (const char* name : {"bsetup", "bmusic", "bexit", "bhelp", "bmarycha"}) {
            gfx.push_back({std::string(name) + "up.jpg", solidjpeg(40, 30, upcolor)});
            gfx.push_back({std::string(name) + "dn.jpg", solidjpeg(40, 30, downcolor)});
        }
        gfx.push_back({"qrsor24.bmp", solidbmp(12, 16, pointercolor)});
        data.writearchives(gfx);
    }

    // Dereferences without a null check, so it is only usable once the scenario has built the main
    // screen.
    Button& bexit() { return *scenario.find<Button>("bexit"); }
    // Reads the window's screen, so it shows what the last tick copied out, not what sits in the
    // back buffer.
    Color shown(int x, int y) { return scenario.window.screen.pixel(x, y); }
};

} // namespace

TEST_F(MainScreenFixture, TheFiveButtonsStandWhereTheScreenPlacesThem)
{
    scenario.start();
    // The expected order is the first skin's four buttons, then the speaker button; index i here
    // must equal the control's index in the container.
    const SkinButton places[] = {skintable[0].buttons[0], skintable[0].buttons[1], skintable[0].buttons[2],
                                  skintable[0].buttons[3], speakerbutton};
    // The form holds ten controls in all, and only the first five are checked here.
    ASSERT_EQ(scenario.form().controls()->count(), 10);
    for (int i = 0; i < 5; ++i) {
        const SkinButton& place = places[i];
        const Button* b = scenario.find<Button>(place.name);
        ASSERT_NE(b, nullptr) << place.name;
        EXPECT_EQ(scenario.form().controls()->indexof(place.name), i);
        // The pictures made here are 40 x 30.
        EXPECT_EQ(b->rect, (Rect{place.topleft.x, place.topleft.y, place.topleft.x + 39, place.topleft.y + 29}))
            << place.name;
        EXPECT_EQ(b->owner, &scenario.form()) << place.name;
    }
}

// The controls paint into the transition's own frame during the cross-fade;
// the window's dirty list hears nothing of it, so the first main-screen tick
// copies each control once at most.
TEST_F(MainScreenFixture, TheFirstMainScreenTickCopiesEachControlOnceAtMost)
{
    scenario.runtomainscreen();
    const DirtyList& dirty = scenario.form().frames().dirtylist;
    // The cross-fade must leave the dirty list empty and not overflowed; the copy count below
    // rests on that.
    EXPECT_EQ(dirty.dirtycount, 0);
    EXPECT_FALSE(dirty.dirtyoverflow);
    // Clearing the copy log keeps only the copies made by the one tick that follows.
    scenario.window.copies.clear();
    ASSERT_EQ(run("wait 20\n"), Scenario::passed) << errors.str();
    const ControlContainer& controls = *scenario.form().controls();
    for (int i = 0; i < controls.count(); ++i) {
        // exclusive converts the control's inclusive rectangle into the half-open form the
        // window's copy log records, so equal regions compare equal.
        const Area copied = exclusive(controls.getcontrol(i)->rect);
        EXPECT_LE(std::count(scenario.window.copies.begin(), scenario.window.copies.end(), copied), 1)
            << controls.getcontrol(i)->name;
    }
}

TEST_F(MainScreenFixture, ThePointerOverExitBrightensItInHalfASecondAndLeavingDimsIt)
{
    scenario.runtomainscreen();
    EXPECT_EQ(bexit().alpha, 96); // dimmed from 128 during the cover
    // (590, 420) lies on bexit. After 500 ms of hover alpha is at least 240, and 60 ms more brings
    // it to exactly 255.
    ASSERT_EQ(run("move 590 420\nwait 500\n"), Scenario::passed) << errors.str();
    EXPECT_GE(bexit().alpha, 240);
    ASSERT_EQ(run("wait 60\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(bexit().alpha, 255);
    // Fully lit, the window shows the picture itself.
    const Color up = bexit().upimage->pixel(30, 25);
    EXPECT_EQ(shown(603, 431), up);

    // Moving off the button starts the dimming. After 1000 ms alpha is still above the floor of
    // 96, and 700 ms more reaches it, so dimming takes longer than brightening.
    ASSERT_EQ(run("move 100 100\nwait 1000\n"), Scenario::passed) << errors.str();
    EXPECT_GT(bexit().alpha, 96);
    ASSERT_EQ(run("wait 700\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(bexit().alpha, 96);
    EXPECT_NE(shown(603, 431), up);
}

TEST_F(MainScreenFixture, APressShowsTheDownPictureAndAReleaseAnywhereStartsTheClosing)
{
    scenario.runtomainscreen();
    // Hovering 600 ms first lights the button fully, so the pressed pixel is the down picture's
    // own, with no blend.
    ASSERT_EQ(run("move 590 420\nwait 600\npress 590 420\nwait 20\n"), Scenario::passed) << errors.str();
    EXPECT_TRUE(bexit().pressed);
    EXPECT_EQ(shown(603, 431), bexit().downimage->pixel(30, 25));
    // The release at (20, 20), off the button, still completes the click. The phase goes from 2 to
    // 3, and one tick later to 1.
    EXPECT_EQ(run("expect phase 2\nmove 20 20\nrelease 20 20\nexpect phase 3\nwait 20\nexpect phase 1\n"),
              Scenario::passed)
        << errors.str();
}

TEST_F(MainScreenFixture, ARightPressOnAButtonDoesNotPressIt)
{
    scenario.runtomainscreen();
    // It changes the skin instead.
    EXPECT_EQ(run("move 590 420\nwait 600\npress 590 420 right\nexpect phase 1\nwait 20\nrelease 590 420 right\n"),
              Scenario::passed)
        << errors.str();
    EXPECT_FALSE(bexit().pressed);
    // The right press switches the form from skin 0 to skin 1.
    EXPECT_EQ(scenario.form().skin(), 1);
}

TEST_F(MainScreenFixture, WithTheMagnifierTheLensIsFullOnTheFirstTickAndFadesOutWhenSwitchedOff)
{
    // The setting and the pointer position come before runtomainscreen, so the magnifier is
    // already on at the first main-screen tick.
    ASSERT_EQ(run("set Lupa 1\nmove 300 200\n"), Scenario::passed) << errors.str();
    scenario.runtomainscreen();
    ASSERT_EQ(run("wait 20\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(scenario.form().pointer().lenslevel, 255);
    EXPECT_EQ(shown(300, 200), (Color{255, 255, 255})); // the cross, white on the first skin
    EXPECT_NE(shown(305, 205), pointercolor);            // no pointer picture

    // Switching the lens off fades it. At 500 ms the level lies strictly between 0 and 255, and it
    // reaches 0 by 1040 ms; only then does the pointer picture show at (305, 205).
    ASSERT_EQ(run("set Lupa 0\nwait 500\n"), Scenario::passed) << errors.str();
    EXPECT_GT(scenario.form().pointer().lenslevel, 0);
    EXPECT_LT(scenario.form().pointer().lenslevel, 255);
    EXPECT_NE(shown(305, 205), pointercolor);
    ASSERT_EQ(run("wait 540\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(scenario.form().pointer().lenslevel, 0);
    EXPECT_EQ(shown(305, 205), pointercolor);
    EXPECT_NE(shown(300, 200), (Color{255, 255, 255}));
}

} // namespace mirvo
