// Full screen and the window's place: which mode is chosen, what is said when
// the switch cannot be made, and where the window goes back to.
#include <gtest/gtest.h>

#include "headless.h"
#include "mainwindow/mainwindow.h"
#include "base/settings.h"
#include "portable/audio_mixer.h"

namespace mirvo {

namespace {

// Records every request the main window makes and answers from its fields. Each test sets desktop,
// modes, result, area and work before the first form(), then checks changes, stayontop, places and
// leaves.
struct FakeDisplay : Display {
    DisplayMode desktopmode() override { return desktop; }
    bool enummode(int32_t i, DisplayMode& mode) override
    {
        // An index outside modes ends the enumeration, as an empty list does at once.
        if (i < 0 || i >= int32_t(modes.size())) return false;
        mode = modes[size_t(i)];
        return true;
    }
    DisplayChange changemode(const DisplayMode& mode) override
    {
        changes.push_back(mode);
        // Each request is recorded even when refused. full becomes true only on changed, and stays
        // true until leavefullscreen.
        full = full || result == DisplayChange::changed;
        return result;
    }
    void leavefullscreen() override
    {
        ++leaves;
        full = false;
    }
    // A right edge of 0 marks the area unset. The desktop then spans 0,0 to the desktop mode's
    // size, 0,0,1280,1024 by default.
    Area desktoparea() override { return area.right ? area : Area{0, 0, desktop.width, desktop.height}; }
    Area workarea() override { return work.right ? work : desktoparea(); }
    void setstayontop(bool ontop) override { stayontop.push_back(ontop); }
    void setwindowscale(int32_t n) override { scale = n; }
    void placewindow(Point topleft, int32_t width, int32_t height) override { places.push_back({topleft.x, topleft.y, width, height}); }

    DisplayMode desktop{32, 1280, 1024};
    std::vector<DisplayMode> modes;
    DisplayChange result = DisplayChange::changed;
    std::vector<DisplayMode> changes;
    int leaves = 0;
    bool full = false;
    int32_t scale = 1;
    Area area; // the desktop's place among monitors; none: at 0,0 of the desktop's mode's size
    Area work; // what the panels leave of it; none: all of it
    std::vector<bool> stayontop;
    std::vector<Rect> places; // left, top, width, height
};

// The headless window stands for both the window and the message box, so any message shown lands
// in window.messages.
struct DisplayFixture : ::testing::Test {
    DisplayFixture()
    {
        services.window = &window;
        services.audio = &sound;
        services.display = &display;
        services.messagebox = &window;
    }
    MainWindow& form()
    {
        // findmodes runs only when the main window is made. A test that changes display.modes or
        // the desktop resets mainwindow so they are read again.
        if (!mainwindow) {
            mainwindow = std::make_unique<MainWindow>(services);
            mainwindow->findmodes();
        }
        return *mainwindow;
    }

    HeadlessWindow window;
    MixerDevice sound;
    FakeDisplay display;
    Services services;
    std::unique_ptr<MainWindow> mainwindow;
};

} // namespace

TEST_F(DisplayFixture, TwentyFourBitsArePreferredThenThirtyTwoThenSixteen)
{
    struct Case {
        std::vector<int32_t> depths; // of 640 x 480 modes, in the display's order
        int32_t chosen;              // 0: none
    } cases[] = {
        {{16, 32, 24}, 24}, {{16, 32}, 32}, {{32, 16}, 32}, {{16}, 16}, {{8, 15}, 0}, {{}, 0}, {{24, 32, 24}, 24},
    };
    for (const Case& c : cases) {
        // Each list follows an 800 x 600 mode that is never chosen. {24, 32, 24} shows a repeated
        // depth still gives 24, and 8 or 15 bits alone give no full mode.
        display.modes = {{32, 800, 600}};
        for (int32_t d : c.depths) display.modes.push_back({d, 640, 480});
        mainwindow.reset();
        EXPECT_EQ(form().fullmodeavailable(), c.chosen != 0);
        if (c.chosen) {
            EXPECT_EQ(form().fullmode(), (DisplayMode{c.chosen, 640, 480}));
        }
    }
}

TEST_F(DisplayFixture, EnteringFullScreenChangesTheModeAndPlacesTheWindowOnTop)
{
    display.modes = {{24, 640, 480}};
    form().fullscreen(true);
    EXPECT_EQ(display.changes, (std::vector<DisplayMode>{{24, 640, 480}}));
    EXPECT_EQ(display.stayontop, (std::vector<bool>{true}));
    EXPECT_EQ(display.places, (std::vector<Rect>{{0, 0, 640, 480}}));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(DisplayFixture, ADesktopAlreadyAt640x480IsOnlyCoveredByTheWindow)
{
    display.desktop = {32, 640, 480};
    display.modes = {{32, 640, 480}};
    form().fullscreen(true);
    EXPECT_TRUE(display.changes.empty());
    EXPECT_EQ(display.places, (std::vector<Rect>{{0, 0, 640, 480}}));
}

TEST_F(DisplayFixture, WithoutASuitableModeTheProgramSaysSoAndStaysInItsWindow)
{
    display.modes = {{32, 800, 600}};
    form().settings().fullscreen = true;
    form().fullscreen(true);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], "Full screen is not available: the display offers no 640 x 480 mode.");
    EXPECT_TRUE(display.changes.empty());
    EXPECT_TRUE(display.places.empty());
    EXPECT_TRUE(form().settings().fullscreen) << "the caller's value stands";
}

TEST_F(DisplayFixture, ARefusedChangeNamesTheReasonAndClearsTheSetting)
{
    struct Case {
        DisplayChange result;
        const char* reason;
    } cases[] = {
        {DisplayChange::restart, "the system must be restarted for the change."},
        {DisplayChange::failed, "the display did not take the mode."},
        {DisplayChange::badmode, "the display does not offer the mode."},
        {DisplayChange::notstored, "the change could not be stored."},
        {DisplayChange::badflags, "the request for the mode was malformed."},
        {DisplayChange(-7), "the display gave an unknown answer."},
    };
    display.modes = {{24, 640, 480}};
    // All cases share one main window, so the messages and the setting are reset before each.
    // DisplayChange(-7) lies outside the named answers.
    for (const Case& c : cases) {
        window.messages.clear();
        display.result = c.result;
        form().settings().fullscreen = true;
        form().fullscreen(true);
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], std::string("The display could not switch to full screen: ") + c.reason);
        EXPECT_FALSE(form().settings().fullscreen);
        EXPECT_TRUE(display.places.empty()) << "the window is left as it was";
    }
}

TEST_F(DisplayFixture, LeavingFullScreenLeavesItAndCentresAFullFrameWindow)
{
    // With always on top set, leaving asks for on top again. Without it, leaving asks for not on
    // top only while the full screen setting is off, and makes no request while it is on.
    struct Case {
        bool alwaysontop, fullscreen;
        std::vector<bool> stayontop;
    } cases[] = {
        {true, false, {true}}, {false, false, {false}}, {false, true, {}}, {true, true, {true}},
    };
    for (const Case& c : cases) {
        display.leaves = 0;
        display.stayontop.clear();
        display.places.clear();
        form().settings().alwaysontop = c.alwaysontop;
        form().settings().fullscreen = c.fullscreen;
        form().fullscreen(false);
        // leavefullscreen is called even though full screen was never entered.
        EXPECT_EQ(display.leaves, 1);
        EXPECT_TRUE(display.changes.empty()) << "no mode is set to leave";
        EXPECT_EQ(display.stayontop, c.stayontop) << c.alwaysontop << c.fullscreen;
        // Centred on the default 1280 x 1024 desktop: (1280 - 640) / 2 = 320 and (1024 - 480) / 2
        // = 272.
        EXPECT_EQ(display.places, (std::vector<Rect>{{320, 272, 640, 480}}));
    }
}

// The desktop seen at start need not be the one the window comes back to:
// its mode may have changed meanwhile, or the window may be on another
// monitor. Full screen is left all the same, onto the desktop of now.
TEST_F(DisplayFixture, LeavingFullScreenAfterTheDesktopChangedStillLeavesIt)
{
    // Worked example: on another monitor the area is 1920 wide from 1280 and 1080 high. That gives
    // left 1280 + (1920 - 640) / 2 = 1920 and top 0 + (1080 - 480) / 2 = 300.
    struct Case {
        const char* what;
        DisplayMode desktop; // when full screen is left
        Area area;
        Rect place; // left, top, width, height
    } cases[] = {
        {"the same desktop", {32, 1280, 1024}, {}, {320, 272, 640, 480}},
        {"a new mode", {32, 1920, 1080}, {}, {640, 300, 640, 480}},
        {"a new depth", {16, 1280, 1024}, {}, {320, 272, 640, 480}},
        {"another monitor", {32, 1920, 1080}, {1280, 0, 3200, 1080}, {1920, 300, 640, 480}},
    };
    for (const Case& c : cases) {
        display.desktop = {32, 1280, 1024};
        display.area = {};
        display.modes = {{24, 640, 480}};
        mainwindow.reset();
        form().settings().fullscreen = true;
        form().fullscreen(true);
        ASSERT_TRUE(display.full) << c.what;
        // The desktop and area change only after full screen is on, so the place must come from
        // the display as it is when full screen is left.
        display.desktop = c.desktop;
        display.area = c.area;
        display.places.clear();
        form().fullscreen(false);
        EXPECT_FALSE(display.full) << c.what;
        EXPECT_EQ(display.places, (std::vector<Rect>{c.place})) << c.what;
    }
}

// Window systems ignore a request to stay on top from a full-screen window:
// it is made before the change. A refused change leaves the stacking as the
// user set it.
TEST_F(DisplayFixture, OnTopIsAskedForBeforeTheChangeAndTakenBackWhenRefused)
{
    // Notes whether the latest on top request was true when the mode change arrives, which proves
    // the order of the two requests.
    struct OrderedDisplay : FakeDisplay {
        DisplayChange changemode(const DisplayMode& mode) override
        {
            ontopwhenchanged = !stayontop.empty() && stayontop.back();
            return FakeDisplay::changemode(mode);
        }
        bool ontopwhenchanged = false;
    } ordered;
    ordered.modes = {{24, 640, 480}};
    services.display = &ordered;
    form().settings().alwaysontop = false;
    form().fullscreen(true);
    EXPECT_TRUE(ordered.ontopwhenchanged);
    EXPECT_EQ(ordered.stayontop, (std::vector<bool>{true}));

    mainwindow.reset();
    // The first part left full true, and the refused change below must not set it.
    ordered.full = false;
    ordered.stayontop.clear();
    ordered.result = DisplayChange::failed;
    form().settings().alwaysontop = false;
    form().settings().fullscreen = true;
    form().fullscreen(true);
    // true is asked before the refused change, and false after it, which restores the user's
    // setting.
    EXPECT_EQ(ordered.stayontop, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ordered.full);
}

// For 3840 x 2160 the width allows 3 (1920 / 640) and the height 2 (1080 / 480), and the smaller,
// 2, wins. Sizes below 1280 x 960, down to 0 x 0, still give 1.
TEST(WindowScale, AutomaticIsTheLargestWholeFactorWithinHalfTheDesktop)
{
    struct Case {
        int32_t width, height, scale;
    } cases[] = {
        {640, 480, 1},   {1280, 1024, 1}, {1920, 1080, 1}, {2560, 1440, 1}, {2560, 1920, 2},
        {3840, 2160, 2}, {3840, 2880, 3}, {5120, 2880, 3}, {7680, 4320, 4}, {0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automaticwindowscale(c.width, c.height), c.scale) << c.width << 'x' << c.height;
}

// The command line wins over the setting, and 0 from either asks for the
// automatic factor. A scaled window is centred at its scaled size with the
// whole frame, at start and when it leaves full screen alike.
TEST_F(DisplayFixture, TheWindowsScaleComesFromTheCommandLineTheSettingOrTheDesktop)
{
    // An empty command line falls back to the setting. A command line of 0 overrides a setting of
    // 3 and asks for the automatic 2 on 3840 x 2160. 4 on 2560 x 1920 fills the desktop exactly
    // and stands.
    struct Case {
        std::optional<int32_t> commandline;
        int32_t setting;
        DisplayMode desktop;
        int32_t scale;
    } cases[] = {
        {{}, 0, {32, 1280, 1024}, 1}, {{}, 0, {32, 3840, 2160}, 2}, {{}, 3, {32, 3840, 2160}, 3},
        {1, 0, {32, 3840, 2160}, 1},  {0, 3, {32, 3840, 2160}, 2},  {4, 1, {32, 2560, 1920}, 4},
    };
    for (const Case& c : cases) {
        services.windowscale = c.commandline;
        display.desktop = c.desktop;
        display.modes = {{24, 640, 480}};
        // display outlives each case, so its scale and places are reset here.
        display.scale = 1;
        display.places.clear();
        mainwindow.reset();
        form().settings().windowscale = c.setting;
        form().scalewindow();
        EXPECT_EQ(form().windowscale(), c.scale) << c.desktop.width;
        const int32_t w = c.desktop.width, h = c.desktop.height, n = c.scale;
        if (n == 1) {
            EXPECT_TRUE(display.places.empty()) << "the window stays where the system put it";
        } else {
            EXPECT_EQ(display.scale, n);
            // The position uses the scaled size while the placed size stays 640 x 480. For 3840 x
            // 2160 and n = 2: (3840 - 1280) / 2 = 1280 and (2160 - 960) / 2 = 600.
            EXPECT_EQ(display.places, (std::vector<Rect>{{(w - 640 * n) / 2, (h - 480 * n) / 2, 640, 480}}));
        }
        display.places.clear();
        form().fullscreen(true);
        form().fullscreen(false);
        // Entering full screen places the window at 0,0 first. Leaving puts it back at the same
        // scaled centre scalewindow chose.
        EXPECT_EQ(display.places, (std::vector<Rect>{{0, 0, 640, 480}, {(w - 640 * n) / 2, (h - 480 * n) / 2, 640, 480}}));
    }
}

// A factor asked for, by the command line or the setting, is lowered to the
// largest that fits the work area (the desktop less its panels), and the
// window is centred in the work area.
TEST_F(DisplayFixture, AFixedScaleIsLoweredToFitTheWorkArea)
{
    // Worked example: 3 on a 1920 x 1440 desktop whose work area starts at top 32 leaves 1408
    // rows, fewer than 1440, so 2 is used. The last case keeps 1 even though 480 rows do not fit
    // in 440.
    struct Case {
        std::optional<int32_t> commandline;
        int32_t setting;
        DisplayMode desktop;
        Area work;
        int32_t scale;
    } cases[] = {
        {2, 0, {32, 1366, 768}, {0, 0, 1366, 768}, 1},      {{}, 2, {32, 1366, 768}, {0, 0, 1366, 768}, 1},
        {4, 0, {32, 1920, 1080}, {0, 0, 1920, 1080}, 2},   {3, 0, {32, 1920, 1440}, {0, 0, 1920, 1440}, 3},
        {3, 0, {32, 1920, 1440}, {0, 32, 1920, 1440}, 2},  {{}, 4, {32, 3840, 2160}, {0, 0, 3840, 2160}, 4},
        {2, 0, {32, 1280, 1024}, {64, 0, 1280, 1024}, 1},  {1, 0, {32, 640, 480}, {0, 0, 640, 440}, 1},
    };
    for (const Case& c : cases) {
        services.windowscale = c.commandline;
        display.desktop = c.desktop;
        display.work = c.work;
        display.scale = 1;
        display.places.clear();
        mainwindow.reset();
        form().settings().windowscale = c.setting;
        form().scalewindow();
        const int32_t n = c.scale;
        EXPECT_EQ(form().windowscale(), n) << c.desktop.width << 'x' << c.desktop.height;
        // At a factor of 1 the window's place is not checked.
        if (n > 1) {
            // For the work area starting at top 32 with n = 2: left 0 + (1920 - 1280) / 2 = 320,
            // top 32 + (1408 - 960) / 2 = 256.
            EXPECT_EQ(display.places, (std::vector<Rect>{{c.work.left + (c.work.right - c.work.left - 640 * n) / 2,
                                                          c.work.top + (c.work.bottom - c.work.top - 480 * n) / 2, 640,
                                                          480}}));
        }
    }
    display.work = {};
}

} // namespace mirvo
