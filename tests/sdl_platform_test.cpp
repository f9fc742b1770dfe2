// The SDL side of the program under SDL's dummy video driver: the window's
// copies against the scenario runner's, and the mouse buttons it passes on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "mirvo2controls/m2button.h"
#include "picture_fixtures.h"
#include "platform/sdlevents.h"
#include "platform/sdlwindow.h"
#include "scenario.h"
#include "test_data.h"

namespace {

struct SdlDummy : ::testing::Test {
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the test process keeps its own
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// Every pixel differs from its neighbours, so a copy landing one off shows.
Bitmap pattern(int w, int h, int bytesperpixel)
{
    Bitmap b(w, h, bytesperpixel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.at(x, y);
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x * 7 + y * 13);
        }
    return b;
}

struct CopyCase {
    const char* name;
    int bytesperpixel;
    int width, height; // of the bitmap
    Area src;
    int x, y;
};

class WindowCopies : public SdlDummy, public ::testing::WithParamInterface<CopyCase> {};

} // namespace

TEST_P(WindowCopies, LandWhereTheScenarioRunnersDo)
{
    const CopyCase& c = GetParam();
    const Bitmap bitmap = pattern(c.width, c.height, c.bytesperpixel);
    SdlWindow sdl("copies", 640, 465);
    SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(sdl.id()));
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    HeadlessWindow headless;
    for (WindowSurface* surface : {static_cast<WindowSurface*>(&sdl), static_cast<WindowSurface*>(&headless)}) {
        surface->lock();
        surface->copy(bitmap, c.src, c.x, c.y);
        surface->unlock();
    }
    ASSERT_EQ(SDL_LockSurface(shown), 0);
    int differ = 0;
    for (int y = 0; y < headless.clientheight; ++y)
        for (int x = 0; x < headless.clientwidth; ++x) {
            const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
            uint32_t value = 0;
            std::memcpy(&value, row + x * shown->format->BytesPerPixel, shown->format->BytesPerPixel);
            Color s;
            SDL_GetRGB(value, shown->format, &s.r, &s.g, &s.b);
            if (s != headless.screen.pixel(x, y) && differ++ == 0)
                ADD_FAILURE() << "first difference at " << x << ',' << y;
        }
    SDL_UnlockSurface(shown);
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, WindowCopies,
    ::testing::Values(CopyCase{"WholeFrame", 3, 640, 480, {0, 0, 640, 480}, 0, 0},
                      CopyCase{"InsideInPlace", 3, 640, 480, {100, 50, 200, 90}, 100, 50},
                      CopyCase{"InsideElsewhere", 3, 640, 480, {10, 10, 50, 50}, 300, 200},
                      CopyCase{"StartingLeftOfAndAboveTheFrame", 3, 640, 480, {-20, -10, 30, 40}, -20, -10},
                      CopyCase{"StartingLeftOfTheFrameElsewhere", 3, 640, 480, {-20, -10, 30, 40}, 100, 100},
                      CopyCase{"PastTheRightAndTheWindowsBottom", 3, 640, 480, {600, 440, 700, 500}, 600, 440},
                      CopyCase{"ToAboveTheWindow", 3, 640, 480, {0, 0, 50, 50}, -10, -20},
                      CopyCase{"Empty", 3, 640, 480, {50, 50, 50, 80}, 50, 50},
                      CopyCase{"Inverted", 3, 640, 480, {60, 60, 40, 40}, 60, 60},
                      CopyCase{"OutsideTheFrame", 3, 640, 480, {700, 0, 800, 10}, 100, 0},
                      CopyCase{"ThirtyTwoBitsAPixel", 4, 256, 256, {0, 0, 256, 256}, 192, 112},
                      CopyCase{"ThirtyTwoBitsLeftOfTheBitmap", 4, 256, 256, {-8, 0, 100, 300}, 0, 400}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

namespace {

SDL_Event buttonevent(uint32_t type, uint8_t button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

} // namespace

// The side buttons (back and forward) are none of the window's buttons: on
// the exit button they neither press it nor close the disk.
TEST_F(SdlDummy, SideMouseButtonsDoNothing)
{
    TempFolder data;
    data.writearchives({{"bexitup.jpg", solidjpeg(40, 30, {40, 200, 90})}, {"bexitdn.jpg", solidjpeg(40, 30, {230, 60, 20})}});
    Scenario scenario(data.path.string(), data.path.string());
    scenario.runtomainscreen();
    SdlWindow window("events", 640, 465);
    tm2button& exit = *scenario.find<tm2button>("bexit");
    const Point on{exit.rect.left + 5, exit.rect.top + 5};
    for (uint8_t side : {uint8_t(SDL_BUTTON_X1), uint8_t(SDL_BUTTON_X2)}) {
        dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONDOWN, side, on.x, on.y));
        EXPECT_FALSE(exit.pressed);
        dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONUP, side, on.x, on.y));
        EXPECT_EQ(scenario.form().phase, phasemain);
    }
    dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, on.x, on.y));
    EXPECT_TRUE(exit.pressed);
    dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, on.x, on.y));
    EXPECT_EQ(scenario.form().phase, phaseclosingsetup);
}
