// Full screen on SDL: where the scaled frame stands, the pixels it shows,
// pointer positions taken back to the frame, and the display's modes; then
// full screen in the scenario runner, as scripts see it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mainwindow/skintable.h"
#include "controls/button.h"
#include "controls/listview.h"
#include "base/settings.h"
#include "picture_fixtures.h"
#include "platform/sdldisplay.h"
#include "platform/sdlevents.h"
#include "platform/sdlwindow.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

struct FitCase {
    int screenwidth, screenheight;
    FrameFit fit;
};

const FitCase fitcases[] = {
    {640, 480, {640, 480, 0, 0, 640, 480}},
    {1280, 1024, {1280, 1024, 0, 32, 1280, 960}},     // factor 2, black above and below
    {1920, 1080, {1920, 1080, 240, 0, 1440, 1080}},   // factor 2.25
    {1366, 768, {1366, 768, 171, 0, 1024, 768}},      // 1.6, an odd border split to the left
    {800, 600, {800, 600, 0, 0, 800, 600}},
    {3840, 2160, {3840, 2160, 480, 0, 2880, 2160}},
    {1024, 1000, {1024, 1000, 0, 116, 1024, 768}},    // taller than 4:3
    {639, 479, {639, 479, 0, 0, 638, 479}},           // smaller than the frame
};

bool samefit(const FrameFit& a, const FrameFit& b)
{
    return a.screenwidth == b.screenwidth && a.screenheight == b.screenheight && a.left == b.left && a.top == b.top &&
           a.width == b.width && a.height == b.height;
}

} // namespace

TEST(FrameFit, LargestFactorThatKeepsTheShapeCentred)
{
    for (const FitCase& c : fitcases) {
        const FrameFit fit = fitframe(c.screenwidth, c.screenheight);
        EXPECT_TRUE(samefit(fit, c.fit)) << c.screenwidth << 'x' << c.screenheight << ": " << fit.left << ','
                                         << fit.top << ' ' << fit.width << 'x' << fit.height;
    }
}

// Every screen pixel of the frame shows the frame pixel whose screen
// rectangle holds it; the border lies outside the frame.
TEST(FrameFit, ScreenPixelsAndFrameRectanglesAgree)
{
    for (const FitCase& c : fitcases) {
        const FrameFit& fit = c.fit;
        for (int sx = 0; sx < fit.screenwidth; ++sx) {
            const Point p = toframe(fit, {sx, fit.top + fit.height / 2});
            const bool inside = sx >= fit.left && sx < fit.left + fit.width;
            ASSERT_EQ(p.x >= 0 && p.x < framewidth, inside) << c.screenwidth << ": column " << sx << " -> " << p.x;
            if (!inside) continue;
            const Area r = toscreen(fit, {p.x, 0, p.x + 1, 1});
            ASSERT_TRUE(sx >= r.left && sx < r.right) << c.screenwidth << ": column " << sx;
        }
        for (int sy = 0; sy < fit.screenheight; ++sy) {
            const Point p = toframe(fit, {fit.left, sy});
            const bool inside = sy >= fit.top && sy < fit.top + fit.height;
            ASSERT_EQ(p.y >= 0 && p.y < frameheight, inside) << c.screenheight << ": row " << sy << " -> " << p.y;
            if (inside) {
                const Area r = toscreen(fit, {0, p.y, 1, p.y + 1});
                ASSERT_TRUE(sy >= r.top && sy < r.bottom) << c.screenheight << ": row " << sy;
            }
        }
        EXPECT_EQ(toscreen(fit, {0, 0, framewidth, frameheight}),
                  (Area{fit.left, fit.top, fit.left + fit.width, fit.top + fit.height}));
    }
}

namespace {

struct DummyVideo : ::testing::Test {
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

Bitmap pattern(int w, int h, int bytesperpixel, int seed)
{
    Bitmap b(w, h, bytesperpixel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.at(x, y);
            p[0] = uint8_t(x + seed), p[1] = uint8_t(y), p[2] = uint8_t(x * 7 + y * 13 + seed);
        }
    return b;
}

Color shownat(SDL_Surface* s, int x, int y)
{
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Color c;
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
}

// The screen shows the frame the runner's window shows, scaled: each screen
// pixel the frame pixel it maps back to, black outside the frame.
int differences(SdlWindow& sdl, const HeadlessWindow& frame)
{
    SDL_Surface* shown = SDL_GetWindowSurface(sdl.sdlwindow());
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.sdlwindow(), &w, &h);
    const FrameFit fit = sdl.scaled() ? fitframe(w, h) : windowfit(sdl.windowscale(), w, h);
    int differ = 0;
    for (int y = 0; y < shown->h; ++y)
        for (int x = 0; x < shown->w; ++x) {
            const Point p = toframe(fit, {x, y});
            const bool inside = p.x >= 0 && p.x < framewidth && p.y >= 0 && p.y < frameheight;
            const Color want = inside ? frame.screen.pixel(p.x, p.y) : Color{0, 0, 0};
            if (shownat(shown, x, y) != want && differ++ == 0)
                ADD_FAILURE() << w << 'x' << h << ": first difference at " << x << ',' << y;
        }
    return differ;
}

void copyto(WindowSurface& surface, const Bitmap& bitmap, Area src, int x, int y)
{
    surface.lock();
    surface.copy(bitmap, src, x, y);
    surface.unlock();
}

class ScaledCopies : public DummyVideo, public ::testing::WithParamInterface<Point> {};

} // namespace

// A whole frame, then changed rectangles of both depths, clipped ones too:
// the screen always shows the scaled frame.
TEST_P(ScaledCopies, ShowTheFrameScaledOnBlack)
{
    SdlWindow sdl("scaled", 640, 465);
    sdl.setscaled(true);
    SDL_SetWindowSize(sdl.sdlwindow(), GetParam().x, GetParam().y);
    SDL_Surface* shown = SDL_GetWindowSurface(sdl.sdlwindow());
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    ASSERT_EQ(shown->w, GetParam().x);
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 200, 100, 50)); // whatever was there
    HeadlessWindow frame;
    frame.clientheight = frameheight;
    const Bitmap first = pattern(640, 480, 3, 0), second = pattern(640, 480, 3, 99), wide = pattern(256, 256, 4, 5);
    struct Copy {
        const Bitmap* bitmap;
        Area src;
        int x, y;
    } copies[] = {
        {&first, {0, 0, 640, 480}, 0, 0},        {&second, {101, 33, 187, 95}, 101, 33},
        {&second, {-20, -10, 30, 40}, -20, -10}, {&second, {600, 440, 700, 500}, 600, 440},
        {&wide, {0, 0, 256, 256}, 193, 111},     {&wide, {-8, 0, 100, 300}, 3, 400},
    };
    for (const Copy& c : copies) {
        copyto(sdl, *c.bitmap, c.src, c.x, c.y);
        copyto(frame, *c.bitmap, c.src, c.x, c.y);
        ASSERT_EQ(differences(sdl, frame), 0) << "after the copy of " << c.src.left << ',' << c.src.top;
    }
}

// A window scaled n times shows each frame pixel as n x n pixels, the frame's
// 465 rows in 465 n; events map back to the frame pixel under them.
TEST_F(DummyVideo, AScaledWindowShowsEachFramePixelNTimesAsLarge)
{
    for (int n : {2, 3}) {
        SdlWindow sdl("window scale", 640, 465);
        sdl.setwindowscale(n);
        SDL_SetWindowSize(sdl.sdlwindow(), 640 * n, 465 * n);
        EXPECT_EQ(sdl.clientrect(), (Area{0, 0, 640, 465}));
        HeadlessWindow frame;
        const Bitmap first = pattern(640, 480, 3, 1), second = pattern(640, 480, 4, 50);
        copyto(sdl, first, {0, 0, 640, 480}, 0, 0);
        copyto(frame, first, {0, 0, 640, 480}, 0, 0);
        copyto(sdl, second, {630, 455, 700, 500}, 630, 455); // past the window's edges
        copyto(frame, second, {630, 455, 700, 500}, 630, 455);
        copyto(sdl, second, {17, 3, 45, 29}, 17, 3);
        copyto(frame, second, {17, 3, 45, 29}, 17, 3);
        EXPECT_EQ(differences(sdl, frame), 0) << n;
        for (Point p : {Point{0, 0}, Point{n - 1, n - 1}, Point{n, 2 * n + 1}, Point{640 * n - 1, 465 * n - 1}})
            EXPECT_EQ(sdl.toframe(p.x, p.y), (Point{p.x / n, p.y / n})) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledCopies,
                         ::testing::Values(Point{1280, 1024}, Point{1920, 1080}, Point{1366, 768}, Point{640, 480}),
                         [](const ::testing::TestParamInfo<Point>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

TEST_F(DummyVideo, FullScreenIsTheDesktopWithTheFrameScaled)
{
    SdlWindow window("display", 640, 465);
    window.show(); // a hidden window takes its full-screen size when shown
    SDL_Window* w = window.sdlwindow();
    {
        SdlDisplay display(window, false);
        std::vector<DisplayMode> modes;
        DisplayMode mode;
        for (int32_t i = 0; display.enummode(i, mode); ++i) modes.push_back(mode);
        EXPECT_EQ(modes, (std::vector<DisplayMode>{{24, 640, 480}, {32, 640, 480}}));
        SDL_DisplayMode desktop{};
        ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
        EXPECT_EQ(display.desktopmode(), (DisplayMode{int32_t(SDL_BITSPERPIXEL(desktop.format)), desktop.w, desktop.h}));

        EXPECT_EQ(display.changemode({16, 800, 600}), DisplayChange::badmode);
        EXPECT_FALSE(window.scaled());
        ASSERT_EQ(display.changemode({24, 640, 480}), DisplayChange::changed);
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        EXPECT_TRUE(window.scaled());
        EXPECT_EQ(window.clientrect(), (Area{0, 0, 640, 480}));
        // Full screen, the window's place is the screen's.
        display.placewindow({0, 0}, 640, 480);
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        EXPECT_EQ(width, desktop.w);

        display.leavefullscreen();
        EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
        EXPECT_FALSE(window.scaled());
        display.placewindow({10, 20}, 640, 480);
        EXPECT_EQ(window.position(), (Point{10, 20}));
        EXPECT_EQ(window.clientrect(), (Area{0, 0, 640, 480}));

        ASSERT_EQ(display.changemode({32, 640, 480}), DisplayChange::changed);
    }
    // However the program ends, the display goes first and takes full screen along.
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(window.scaled());
}

TEST_F(DummyVideo, ModeSwitchOffersTheDisplaysOwnModes)
{
    SdlWindow window("modes", 640, 465);
    SdlDisplay display(window, true);
    const int count = SDL_GetNumDisplayModes(0);
    ASSERT_GT(count, 0);
    DisplayMode mode;
    for (int32_t i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        ASSERT_EQ(SDL_GetDisplayMode(0, i, &m), 0);
        ASSERT_TRUE(display.enummode(i, mode));
        EXPECT_EQ(mode, (DisplayMode{int32_t(SDL_BITSPERPIXEL(m.format)), m.w, m.h}));
    }
    EXPECT_FALSE(display.enummode(count, mode));
    EXPECT_EQ(display.changemode({24, 641, 480}), DisplayChange::badmode);
    EXPECT_FALSE(display.fullscreen());
}

// In full screen events come in screen pixels: presses reach the button
// under them on the scaled frame, and motion moves the lens and the pointer
// in frame pixels.
TEST_F(DummyVideo, PointerPositionsAreTakenBackToTheFrame)
{
    TempFolder data;
    data.writearchives({{"bexitup.jpg", solidjpeg(40, 30, {40, 200, 90})}, {"bexitdn.jpg", solidjpeg(40, 30, {230, 60, 20})}});
    Scenario scenario(data.path.string(), data.path.string());
    scenario.runtomainscreen();
    SdlWindow window("events", 640, 465);
    window.setscaled(true);
    SDL_SetWindowSize(window.sdlwindow(), 1920, 1080);
    const FrameFit fit = fitframe(1920, 1080);
    Button& exit = *scenario.find<Button>("bexit");
    const Point on{exit.rect.left + 3, exit.rect.top + 3};
    const Area screen = toscreen(fit, {on.x, on.y, on.x + 1, on.y + 1});

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = screen.left, e.motion.y = screen.top;
    dispatchevent(scenario.form(), window, e);
    EXPECT_EQ(scenario.form().pointer().mousex, on.x);
    EXPECT_EQ(scenario.form().pointer().mousey, on.y);
    // Where the same numbers would be in a window, nothing is pressed.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = on.x, e.button.y = on.y;
    dispatchevent(scenario.form(), window, e);
    EXPECT_FALSE(exit.pressed);
    e.type = SDL_MOUSEBUTTONUP;
    dispatchevent(scenario.form(), window, e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = screen.right - 1, e.button.y = screen.bottom - 1;
    dispatchevent(scenario.form(), window, e);
    EXPECT_TRUE(exit.pressed);
    e.type = SDL_MOUSEBUTTONUP;
    dispatchevent(scenario.form(), window, e);
    EXPECT_EQ(scenario.form().phase(), Phase::closingsetup);
}

namespace {

struct RunnerFullScreen : ::testing::Test {
    void run(const std::string& script)
    {
        std::istringstream in(script);
        errors.str("");
        ASSERT_EQ(scenario.run(in, errors), Scenario::passed) << errors.str();
    }
    void untilsetuppanel(const std::string& settings)
    {
        run("set Fade 0\n" + settings);
        scenario.runtomainscreen();
        const Point b = skintable[0].buttons[0].topleft;
        const int n = scenario.window.scale; // window pixels of a frame pixel
        run(clickat({(b.x + 15) * n, (b.y + 15) * n}) + "wait 600\n");
    }
    // Toggles a line of the open setup panel: 0 full screen, 1 always on top.
    void toggle(int line)
    {
        auto* list = scenario.find<SwitchListView>("bsetupview");
        ASSERT_NE(list, nullptr);
        const int x = list->rect.left + 20, y = list->rect.top + line * list->lineheight() + list->lineheight() / 2;
        run("press " + std::to_string(x) + " " + std::to_string(y) + "\nrelease " + std::to_string(x) + " " +
            std::to_string(y) + "\nwait 40\n");
    }

    TempFolder out;
    Scenario scenario{MIRVO_BUILD_DIR, out.path.string()};
    std::ostringstream errors;
};

} // namespace

TEST_F(RunnerFullScreen, StartsFullScreenOnTopWithTheWholeFrame)
{
    run("set Full Screen 1\nset Always on top 0\nwait 100\nexpect fullscreen 1\nexpect ontop 1\nexpect window 0 0\n");
    EXPECT_EQ(scenario.window.clientheight, 480);
    // Full screen the window cannot be dragged.
    run("wait 5000\nexpect phase 2\npress 3 3\nmove 80 60\nrelease 80 60\nexpect window 0 0\n");
}

TEST_F(RunnerFullScreen, InAWindowNothingChanges)
{
    run("set Full Screen 0\nwait 100\nexpect fullscreen 0\nexpect window 320 300\n");
    EXPECT_EQ(scenario.window.clientheight, 480);
}

// Switched off in the setup panel: the window is centred on the 1280 x 1024
// desktop with the whole frame, on top or not as the setting says.
class RunnerLeavesFullScreen : public RunnerFullScreen, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunnerLeavesFullScreen, ForACentredWindowFromTheSetupPanel)
{
    const std::string ontop = GetParam();
    untilsetuppanel("set Always on top " + ontop + "\n");
    run("expect fullscreen 1\n");
    toggle(0);
    run("expect fullscreen 0\nexpect window 320 272\nexpect ontop " + ontop + "\n");
    EXPECT_FALSE(scenario.form().settings().fullscreen);
    EXPECT_EQ(scenario.window.clientheight, 480);
    // And back: full screen again, on top whatever the setting.
    toggle(0);
    run("expect fullscreen 1\nexpect window 0 0\nexpect ontop 1\n");
}

INSTANTIATE_TEST_SUITE_P(AlwaysOnTop, RunnerLeavesFullScreen, ::testing::Values("1", "0"));

// The desktop changed its mode while the disk ran full screen: switching full
// screen off still leaves it, and the window is centred on the new desktop.
TEST_F(RunnerFullScreen, LeavesFullScreenAfterTheDesktopChangedItsMode)
{
    untilsetuppanel("set Full Screen 1\n");
    scenario.display.desktop = {24, 1920, 1080};
    toggle(0);
    run("expect fullscreen 0\nexpect window 640 300\n");
    EXPECT_FALSE(scenario.form().settings().fullscreen);
}

// The pointer stays where the user left it on the desktop; the disk's own is
// drawn there as soon as the window has its new place, before any move.
TEST_F(RunnerFullScreen, ThePointerIsFoundAgainAfterEachSwitch)
{
    untilsetuppanel("set Full Screen 0\n");
    auto* list = scenario.find<SwitchListView>("bsetupview");
    ASSERT_NE(list, nullptr);
    const Point line{list->rect.left + 20, list->rect.top + list->lineheight() / 2};
    auto at = [](Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    auto drawnat = [&] { return Point{scenario.form().pointer().mousex, scenario.form().pointer().mousey}; };

    run("press " + at(line) + "\n"); // the switch is made on the press
    run("expect fullscreen 1\nexpect window 0 0\n");
    const Point desktop = scenario.window.pointer;
    EXPECT_EQ(desktop, (Point{320 + line.x, 300 + line.y}));
    EXPECT_EQ(drawnat(), desktop) << "full screen, frame pixels are desktop pixels";
    run("release " + at(desktop) + "\nwait 40\n");

    run("press " + at(line) + "\n");
    run("expect fullscreen 0\nexpect window 320 272\n");
    EXPECT_EQ(scenario.window.pointer, line);
    EXPECT_EQ(drawnat(), (Point{line.x - 320, line.y - 272})) << "off the window, where the pointer is";
}

// Over the black border of the full screen the system pointer shows and the
// disk draws none of its own, not even cut at the frame's edge; over the
// frame it is the other way round.
TEST_F(RunnerFullScreen, TheSystemPointerShowsOverTheBorder)
{
    run("set Full Screen 1\nset Fade 0\nwait 5100\nexpect phase 2\nmove 300 200\nwait 40\n");
    EXPECT_FALSE(scenario.window.systemcursor);
    for (const char* magnifier : {"0", "1"}) {
        run(std::string("set Lupa ") + magnifier + "\nmove -6 -4\nwait 1100\n");
        EXPECT_TRUE(scenario.window.systemcursor) << "Lupa " << magnifier;
        const Bitmap& frame = scenario.form().frames().backbuffer;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(scenario.window.screen.pixel(x, y), frame.pixel(x, y)) << x << ',' << y << " Lupa " << magnifier;
        run("move 300 200\nwait 40\n");
        EXPECT_FALSE(scenario.window.systemcursor) << "Lupa " << magnifier;
    }
}

// In a window the pointer leaves the frame only while a button is held; the
// disk's pointer is drawn as it always was.
TEST_F(RunnerFullScreen, InAWindowTheSystemPointerStaysHidden)
{
    run("set Full Screen 0\nset Fade 0\nwait 5100\nexpect phase 2\nmove -6 -4\nwait 40\n");
    EXPECT_FALSE(scenario.window.systemcursor);
}

TEST(ScenarioRunner, ReadsFullScreenAndOnTopExpectations)
{
    TempFolder data;
    data.writearchives();
    Scenario scenario(data.path.string(), data.path.string());
    std::istringstream in("expect ontop 1\nexpect fullscreen 0\n");
    std::ostringstream err;
    EXPECT_EQ(scenario.run(in, err), Scenario::failed);
    EXPECT_NE(err.str().find("line 2: expected fullscreen 0, saw 1"), std::string::npos) << err.str();
    std::istringstream unreadable("expect ontop 2\n");
    EXPECT_EQ(scenario.run(unreadable, err), Scenario::unreadable);
}

// Twice as large on the runner's 1280 x 1024 desktop: centred at 1280 x 930,
// presses and moves in window pixels reach the frame pixel under them, a drag
// keeps the grab point, and full screen comes back to the scaled window.
TEST_F(RunnerFullScreen, AScaledWindowMapsItsPixelsBackToTheFrame)
{
    untilsetuppanel("set Full Screen 0\nset Window scale 2\n");
    run("expect window 0 32\n");
    EXPECT_EQ(scenario.form().windowscale(), 2);
    EXPECT_EQ(scenario.form().panel(), PanelState::setup) << "the press on the scaled SETUP button";
    run("move 301 201\nwait 40\n");
    EXPECT_EQ((Point{scenario.form().pointer().mousex, scenario.form().pointer().mousey}), (Point{150, 100}));
    // A drag on the background: the grab point stays under the pointer.
    run("press 20 20\nmove 60 30\nrelease 60 30\nexpect window 40 42\n");
    auto* list = scenario.form().controls()->find<SwitchListView>("bsetupview");
    ASSERT_NE(list, nullptr);
    const Point line{2 * (list->rect.left + 20), 2 * (list->rect.top + list->lineheight() / 2)};
    run(clickat(line) + "expect fullscreen 1\nexpect window 0 0\n");
    // Full screen the runner's window is the frame itself.
    run(clickat({line.x / 2, line.y / 2}) + "expect fullscreen 0\nexpect window 0 32\n");
    EXPECT_EQ(scenario.window.clientheight, 480);
}

} // namespace mirvo
