// The scaled full-screen present: the 640 x 480 frame scaled to the screen's
// surface, under SDL's dummy video driver (the copy into the window surface;
// the display server's share is not in these figures).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdlwindow.h"
#include "scenario.h"

namespace mirvo {

namespace {

struct DummyVideo {
    DummyVideo()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    }
    ~DummyVideo() { SDL_Quit(); }
};

struct ScaledWindow {
    ScaledWindow(int width, int height)
    {
        window.setscaled(true);
        SDL_SetWindowSize(window.sdlwindow(), width, height);
    }
    // A window scale of n, out of full screen: 640 n x 480 n.
    explicit ScaledWindow(int n)
    {
        window.setwindowscale(n);
        SDL_SetWindowSize(window.sdlwindow(), 640 * n, 480 * n);
    }
    DummyVideo video;
    SdlWindow window{"bench", 640, 480};
};

Bitmap noise()
{
    Bitmap b(640, 480);
    uint32_t seed = 1;
    for (uint8_t& v : b.pixels) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return b;
}

// The whole frame into the window, as a transition step or an expose copies it.
void copywhole(SdlWindow& window, const Bitmap& frame)
{
    window.lock();
    window.copy(frame, {0, 0, 640, 480}, 0, 0);
    window.unlock();
}

void copyrects(SdlWindow& window, const Bitmap& frame, const std::vector<Area>& rects)
{
    window.lock();
    for (const Area& r : rects) window.copy(frame, r, r.left, r.top);
    window.unlock();
}

// The rectangles one tick of the idle main screen copies (the monitor's
// pattern turning, the cursor), taken from the real program run headless on
// the disk's own archives, full screen or not.
struct IdleTick {
    explicit IdleTick(bool fullscreen)
    {
        std::istringstream in(std::string("set Full Screen ") + (fullscreen ? "1" : "0") +
                              "\nset Fade 0\nset Rotor-zoom 1\nset Lupa 0\nmove 300 200\n");
        std::ostringstream err;
        if (scenario.run(in, err) != Scenario::passed) throw std::runtime_error(err.str());
        scenario.runtomainscreen();
        scenario.wait(2000);
        scenario.window.copies.clear();
        scenario.wait(20);
        rects = scenario.window.copies;
    }
    const Bitmap& frame() { return scenario.form().frames().backbuffer; }
    void count(benchmark::State& state) const
    {
        int64_t pixels = 0;
        for (const Area& r : rects) pixels += int64_t(r.right - r.left) * (r.bottom - r.top);
        state.counters["rects"] = double(rects.size());
        state.counters["frame pixels"] = double(pixels);
    }
    Scenario scenario{MIRVO_BUILD_DIR, ""};
    std::vector<Area> rects;
};

// A whole frame on a screen of that size.
void BM_ScaledWholeFrame(benchmark::State& state)
{
    ScaledWindow screen(int(state.range(0)), int(state.range(1)));
    const Bitmap frame = noise();
    for (auto _ : state) copywhole(screen.window, frame);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A whole frame in a window scaled n times.
void BM_ScaledWindowWholeFrame(benchmark::State& state)
{
    ScaledWindow screen(int(state.range(0)));
    const Bitmap frame = noise();
    for (auto _ : state) copywhole(screen.window, frame);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The idle tick's rectangles scaled to a 1920 x 1080 screen, or (with a
// factor) to a window scaled that many times.
void BM_ScaledMainScreenTick(benchmark::State& state)
{
    IdleTick tick(true);
    ScaledWindow screen = state.range(0) ? ScaledWindow(int(state.range(0))) : ScaledWindow(1920, 1080);
    const Bitmap& frame = tick.frame();
    copywhole(screen.window, frame); // the border is cleared once
    for (auto _ : state) copyrects(screen.window, frame, tick.rects);
    tick.count(state);
}

// The same tick's rectangles into a window of the frame's own size, as the
// program copies them when it is not full screen.
void BM_MainScreenTickCopy(benchmark::State& state)
{
    IdleTick tick(false);
    DummyVideo video;
    SdlWindow window{"bench", 640, 480};
    const Bitmap& frame = tick.frame();
    for (auto _ : state) copyrects(window, frame, tick.rects);
    tick.count(state);
}

} // namespace

BENCHMARK(BM_MainScreenTickCopy);
BENCHMARK(BM_ScaledWholeFrame)->Args({1920, 1080})->Args({1280, 1024})->Args({640, 480});
BENCHMARK(BM_ScaledWindowWholeFrame)->Arg(2)->Arg(3);
BENCHMARK(BM_ScaledMainScreenTick)->Arg(0)->Arg(2);

} // namespace mirvo
