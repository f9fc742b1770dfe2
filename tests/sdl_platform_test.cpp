// The SDL side of the program under SDL's dummy video driver and on a real X
// server: the window's copies against the scenario runner's, and the mouse
// buttons it passes on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "controls/button.h"
#include "picture_fixtures.h"
#include "platform/sdlevents.h"
#include "platform/sdlwindow.h"
#include "platform/x11present.h"
#include "scenario.h"
#include "test_data.h"
#include "x11readback.h"

namespace mirvo {

namespace {

// Selects the dummy driver before SDL_Init, once for the whole suite, so no display is needed.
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
            // The channels carry x, y and x * 7 + y * 13, each truncated to a byte.
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x * 7 + y * 13);
        }
    return b;
}

// x and y are where the copy's source rectangle lands on the window.
struct CopyCase {
    const char* name;
    int bytesperpixel;
    int width, height; // of the bitmap
    Area src;
    int x, y;
};

class WindowCopies : public SdlDummy, public ::testing::WithParamInterface<CopyCase> {};

// The cases cross each edge of the frame and the window, give empty or reversed rectangles, lie
// wholly outside, and use 4-byte pixels.
const CopyCase copycases[] = {
    {"WholeFrame", 3, 640, 480, {0, 0, 640, 480}, 0, 0},
    {"InsideInPlace", 3, 640, 480, {100, 50, 200, 90}, 100, 50},
    {"InsideElsewhere", 3, 640, 480, {10, 10, 50, 50}, 300, 200},
    {"StartingLeftOfAndAboveTheFrame", 3, 640, 480, {-20, -10, 30, 40}, -20, -10},
    {"StartingLeftOfTheFrameElsewhere", 3, 640, 480, {-20, -10, 30, 40}, 100, 100},
    {"PastTheRightAndTheWindowsBottom", 3, 640, 480, {600, 440, 700, 500}, 600, 440},
    {"ToAboveTheWindow", 3, 640, 480, {0, 0, 50, 50}, -10, -20},
    {"Empty", 3, 640, 480, {50, 50, 50, 80}, 50, 50},
    {"Inverted", 3, 640, 480, {60, 60, 40, 40}, 60, 60},
    {"OutsideTheFrame", 3, 640, 480, {700, 0, 800, 10}, 100, 0},
    {"ThirtyTwoBitsAPixel", 4, 256, 256, {0, 0, 256, 256}, 192, 112},
    {"ThirtyTwoBitsLeftOfTheBitmap", 4, 256, 256, {-8, 0, 100, 300}, 0, 400},
};

// Names each instance after its case, so a failure names the rectangle.
std::string casename(const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; }

} // namespace

TEST_P(WindowCopies, LandWhereTheScenarioRunnersDo)
{
    const CopyCase& c = GetParam();
    const Bitmap bitmap = pattern(c.width, c.height, c.bytesperpixel);
    SdlWindow sdl("copies", 640, 480);
    SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(sdl.id()));
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    // Black is filled first, so pixels that the copy does not reach hold a known colour.
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    HeadlessWindow headless;
    // The same lock, copy and unlock go through the WindowSurface interface on both windows.
    for (WindowSurface* surface : {static_cast<WindowSurface*>(&sdl), static_cast<WindowSurface*>(&headless)}) {
        surface->lock();
        surface->copy(bitmap, c.src, c.x, c.y);
        surface->unlock();
    }
    ASSERT_EQ(SDL_LockSurface(shown), 0);
    int differ = 0;
    for (int y = 0; y < headless.clientheight; ++y)
        for (int x = 0; x < headless.clientwidth; ++x) {
            // Rows are addressed by pitch, which may be larger than width times bytes per pixel.
            const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
            uint32_t value = 0;
            std::memcpy(&value, row + x * shown->format->BytesPerPixel, shown->format->BytesPerPixel);
            Color s;
            SDL_GetRGB(value, shown->format, &s.r, &s.g, &s.b);
            // Only the first differing pixel is reported, and all differences are counted.
            if (s != headless.screen.pixel(x, y) && differ++ == 0)
                ADD_FAILURE() << "first difference at " << x << ',' << y;
        }
    SDL_UnlockSurface(shown);
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, WindowCopies, ::testing::ValuesIn(copycases), casename);

namespace {

// A private X server (Xvfb) for the suite; its tests skip without one.
struct X11Server : ::testing::Test {
    // Starts Xvfb with -displayfd 3. The child maps the pipe's write end onto descriptor 3, where
    // the server writes its display number.
    static void SetUpTestSuite()
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const char* display = std::getenv("DISPLAY");
        // The environment is saved so that teardown can put it back.
        saveddriver = driver ? std::optional<std::string>(driver) : std::nullopt;
        saveddisplay = display ? std::optional<std::string>(display) : std::nullopt;
        int fds[2];
        // Returning early leaves running false, so every test in the suite skips.
        if (pipe(fds) != 0) return;
        server = fork();
        if (server == 0) {
            dup2(fds[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // If exec fails, the child exits; the parent then sees end of file and an empty
            // number.
            _exit(127);
        }
        // The parent drops its write end, so the read below ends if the child dies.
        close(fds[1]);
        // The server writes its display number once it listens.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL starts on the new display with the x11 driver.
        running = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    static void TearDownTestSuite()
    {
        if (running) SDL_Quit();
        running = false;
        // The server is stopped and reaped, so no child outlives the suite.
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        // The statics are reset, so the next suite that derives from this fixture starts its own
        // server.
        server = -1;
        auto restore = [](const char* name, const std::optional<std::string>& value) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        };
        restore("SDL_VIDEODRIVER", saveddriver);
        restore("DISPLAY", saveddisplay);
    }
    void SetUp() override
    {
        if (!running) GTEST_SKIP() << "no X server (Xvfb) to test on";
    }

    // These statics are shared by every suite that derives from this fixture.
    static inline pid_t server = -1;
    static inline bool running = false;
    static inline std::optional<std::string> saveddriver, saveddisplay;
};

class X11WindowCopies : public X11Server, public ::testing::WithParamInterface<CopyCase> {};

} // namespace

// What the X server shows in the window, read back from it, is what the
// scenario runner's window holds after the same copies.
TEST_P(X11WindowCopies, LandWhereTheScenarioRunnersDo)
{
    const CopyCase& c = GetParam();
    const Bitmap bitmap = pattern(c.width, c.height, c.bytesperpixel);
    SdlWindow sdl("copies", 640, 480);
    // A null presenter means this window cannot be presented through X11.
    std::unique_ptr<FramePresenter> presenter = x11presenter(sdl.sdlwindow());
    ASSERT_NE(presenter, nullptr) << "no X11 presenter for the window";
    sdl.setpresenter(std::move(presenter));
    sdl.show();
    HeadlessWindow headless;
    // A full black frame goes to both surfaces first, so they start from the same content.
    const Bitmap black(framewidth, frameheight);
    for (WindowSurface* surface : {static_cast<WindowSurface*>(&sdl), static_cast<WindowSurface*>(&headless)}) {
        surface->lock();
        surface->copy(black, {0, 0, framewidth, frameheight}, 0, 0);
        surface->copy(bitmap, c.src, c.x, c.y);
        surface->unlock();
    }
    sdl.waitdrawn(); // the copies travel on a connection of their own
    const std::vector<uint32_t> shown = x11windowpixels(sdl.sdlwindow(), headless.clientwidth, headless.clientheight);
    ASSERT_EQ(shown.size(), size_t(headless.clientwidth) * size_t(headless.clientheight));
    int differ = 0;
    for (int y = 0; y < headless.clientheight; ++y)
        for (int x = 0; x < headless.clientwidth; ++x) {
            const uint32_t value = shown[size_t(y) * size_t(headless.clientwidth) + size_t(x)];
            // The read-back value holds red, green and blue from high to low bytes.
            const Color s{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
            if (s != headless.screen.pixel(x, y) && differ++ == 0)
                ADD_FAILURE() << "first difference at " << x << ',' << y;
        }
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, X11WindowCopies, ::testing::ValuesIn(copycases), casename);

namespace {

// The parameter chooses shared memory (true) or pixels sent with the requests (false).
class X11Puts : public X11Server, public ::testing::WithParamInterface<bool> {};

} // namespace

// Puts land as sent, through shared memory or with the requests, also when
// the puts of one flush fill the shared segment's halves more than twice: a
// half is written again only once the server has read what was put in it.
// The present is made for a 640 x 465 window, whose size its halves take;
// the window then grows so that no put covers another.
TEST_P(X11Puts, LandAsSentAcrossTheHalves)
{
    const bool shareable = GetParam();
    // The window is created hidden at 640 x 465, the size the present's halves are made for.
    SDL_Window* window = SDL_CreateWindow("puts", 0, 0, 640, 465, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        X11Present present(window, shareable);
        ASSERT_TRUE(present.usable());
        EXPECT_EQ(present.sharing(), shareable) << "Xvfb lets clients share memory";
        const int width = 1024, height = 768, blockwidth = 128, blockheight = 256; // 2.6 halves
        SDL_SetWindowSize(window, width, height);
        SDL_ShowWindow(window);
        const Bitmap picture = pattern(width, height, 3);
        for (int y = 0; y < height; y += blockheight)
            for (int x = 0; x < width; x += blockwidth)
                present.put(picture.at(x, y), picture.pitch(), 3, blockwidth, blockheight, x, y);
        present.flush();
        present.waitdrawn();
        const std::vector<uint32_t> shown = x11windowpixels(window, width, height);
        ASSERT_EQ(shown.size(), size_t(width) * size_t(height));
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = picture.at(x, y);
                // The pattern's bytes 0, 1 and 2 are expected as blue, green and red in the
                // read-back value.
                const uint32_t want = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                if (shown[size_t(y) * size_t(width) + size_t(x)] != want && differ++ == 0)
                    ADD_FAILURE() << "first difference at " << x << ',' << y;
            }
        EXPECT_EQ(differ, 0);
    }
    // The window is destroyed only after the present's scope has closed.
    SDL_DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Ways, X11Puts, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SharedMemory" : "WithTheRequests"; });

namespace {

// Only the type, button and position are set; the rest stays zero.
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
    // The window serves only as dispatchevent's target, at the 640 x 465 size.
    SdlWindow window("events", 640, 465);
    Button& exit = *scenario.find<Button>("bexit");
    const Point on{exit.rect.left + 5, exit.rect.top + 5};
    // X1 and X2 are SDL's side buttons.
    for (uint8_t side : {uint8_t(SDL_BUTTON_X1), uint8_t(SDL_BUTTON_X2)}) {
        dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONDOWN, side, on.x, on.y));
        EXPECT_FALSE(exit.pressed);
        dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONUP, side, on.x, on.y));
        // The release leaves the program in the main phase.
        EXPECT_EQ(scenario.form().phase(), Phase::main);
    }
    dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, on.x, on.y));
    EXPECT_TRUE(exit.pressed);
    dispatchevent(scenario.form(), window, buttonevent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, on.x, on.y));
    // A left press and release on the exit button moves the program to closingsetup.
    EXPECT_EQ(scenario.form().phase(), Phase::closingsetup);
}

} // namespace mirvo
