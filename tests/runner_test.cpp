// The scenario runner behaves as the real program does: the first picture,
// the end of the program, the settings it takes, window drags.
#include <gtest/gtest.h>

#include <sstream>

#include "base/settings.h"
#include "picture_fixtures.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

struct RunnerFixture : ScratchDiskFixture {
    RunnerFixture() { data.writearchives({{"frontcover.jpg", solidjpeg(640, 480, {200, 40, 90})}}); }
};

} // namespace

TEST_F(RunnerFixture, TheWindowShowsTheCoverFromTheStart)
{
    scenario.start();
    const Bitmap& cover = scenario.form().frames().backbuffer;
    ASSERT_NE(cover.pixel(320, 240), (Color{0, 0, 0}));
    for (int y = 0; y < scenario.window.clientheight; ++y)
        ASSERT_TRUE(std::equal(cover.row(y), cover.row(y) + 640 * 3, scenario.window.screen.row(y))) << "row " << y;
}

TEST_F(RunnerFixture, ACloseRequestGrantedByInputEndsTheProgramAtOnce)
{
    for (const char* request : {"close", "keydown escape"}) {
        Scenario s(data.path.string(), data.path.string());
        std::istringstream in("wait 5020\nkeydown escape\nwait 2040\nrelease 5 5\nwait 2000\nexpect phase 5\n" +
                              std::string(request) + "\nexpect ended\n");
        EXPECT_EQ(s.run(in, errors), Scenario::passed) << request << ": " << errors.str();
    }
}

TEST_F(RunnerFixture, ExpectWindowNamesWhereTheWindowIs)
{
    // A window, not full screen: it starts at 320,300.
    EXPECT_EQ(run("set Full Screen 0\nexpect window 320 300\n"), Scenario::passed);
    EXPECT_EQ(run("expect window 1 2\n"), Scenario::failed);
    EXPECT_NE(errors.str().find("expected the window at 1,2, saw it at 320,300"), std::string::npos) << errors.str();
}

TEST(ScenarioRunner, SetTakesValuesAsTheSettingsFileReadsThem)
{
    TempFolder data;
    data.writearchives();
    struct Case {
        const char* line;
        Scenario::Status status;
        int32_t Settings::*field;
        int32_t value;
        const char* note;
    } cases[] = {
        {"set Volume 40", Scenario::passed, &Settings::volume, 40, ""},
        {"set volume 40", Scenario::passed, &Settings::volume, 40, ""}, // names in any letter case
        {"set Volume 150", Scenario::passed, &Settings::volume, 100, "Volume 150: not from 0 to 100"},
        {"set Volume -1", Scenario::passed, &Settings::volume, 100, "not from 0 to 100"},
        {"set Freq 5000", Scenario::passed, &Settings::freq, 44100, "Freq 5000"},
        {"set Volume loud", Scenario::passed, &Settings::volume, 100, "not a number"},
        {"set Nothing 1", Scenario::unreadable, &Settings::volume, 70, "cannot read"},
    };
    for (const Case& c : cases) {
        Scenario scenario(data.path.string(), data.path.string());
        scenario.settings().volume = 70;
        std::istringstream in(c.line);
        std::ostringstream err;
        EXPECT_EQ(scenario.run(in, err), c.status) << c.line;
        EXPECT_EQ(scenario.settings().*c.field, c.value) << c.line;
        EXPECT_NE(err.str().find(c.note), std::string::npos) << c.line << ": " << err.str();
    }
    Scenario scenario(data.path.string(), data.path.string());
    std::istringstream in("set Run setup 0\nset Lupa 7\n");
    std::ostringstream err;
    EXPECT_EQ(scenario.run(in, err), Scenario::passed) << err.str();
    EXPECT_FALSE(scenario.settings().runsetup);
    EXPECT_TRUE(scenario.settings().magnifier);
    EXPECT_EQ(err.str(), "");
}

// The window goes where the pointer is on the desktop, minus the grab point:
// also when a motion event was measured against the window's place before
// its last move, as happens while the window system catches up.
TEST_F(RunnerFixture, ADragKeepsTheGrabPointUnderThePointer)
{
    ASSERT_EQ(run("set Full Screen 0\n"), Scenario::passed);
    scenario.runtomainscreen();
    ASSERT_EQ(run("press 10 10\nmove 50 30\nexpect window 360 320\n"), Scenario::passed) << errors.str();
    scenario.window.pointer = {400, 350};
    scenario.form().mousemove(80, 50); // relative to the window at 320,300
    ASSERT_EQ(run("expect window 390 340\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(run("release 10 10\nmove 200 200\nexpect window 390 340\n"), Scenario::passed) << errors.str();
}

TEST_F(RunnerFixture, InFullScreenTheWindowCannotBeDragged)
{
    scenario.runtomainscreen();
    // Full screen puts the window at the screen's corner, and there it stays.
    EXPECT_EQ(run("press 10 10\nmove 50 30\nexpect window 0 0\n"), Scenario::passed) << errors.str();
}

} // namespace mirvo
