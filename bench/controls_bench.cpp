// The main screen's per-tick work: glowing buttons, the lens, the copy to the
// window, and a line of text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "mainwindow/skintable.h"
#include "archives/archives.h"
#include "controls/button.h"
#include "frames/lens.h"
#include "frames/framebuffers.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"

namespace mirvo {

namespace {

// A window surface in memory.
struct MemorySurface : WindowSurface {
    void lock() override {}
    void copy(const Bitmap& bitmap, Area src, int x, int y) override
    {
        for (int row = src.top; row < src.bottom; ++row)
            std::memcpy(screen.at(x, y + row - src.top), bitmap.at(src.left, row), size_t(src.right - src.left) * 3);
    }
    void unlock() override {}
    Bitmap screen{framewidth, frameheight};
};

Bitmap noise(int w, int h, unsigned seed)
{
    Bitmap b(w, h);
    std::mt19937 random(seed);
    for (uint8_t& v : b.pixels) v = uint8_t(random());
    return b;
}

void setupframe(FrameBuffers& frames)
{
    frames.backbuffer = noise(framewidth, frameheight, 1);
    frames.skinbuffer = noise(framewidth, frameheight, 2);
}

// Five buttons of the main screen's size, glowing (blended) on every tick,
// the lens at full strength following the mouse, and the dirty rectangles
// copied to the window: one tick of the main screen.
void BM_MainScreenTick(benchmark::State& state)
{
    FrameBuffers frames;
    setupframe(frames);
    DrawnPointer pointer;
    uint32_t now = 100000;
    pointer.magnifier = true;
    ControlContainer controls("main", {0, 0, 639, 479});
    Archives none; // the pictures are set below
    const Point places[] = {skintable[0].buttons[0].topleft, skintable[0].buttons[1].topleft,
                            skintable[0].buttons[2].topleft, skintable[0].buttons[3].topleft, speakerbutton.topleft};
    for (unsigned i = 0; i < 5; ++i) {
        Button* b = controls.add(std::make_unique<Button>("b", places[i], "", "", none));
        b->setpictures(noise(46, 40, 10 + i), noise(46, 40, 20 + i));
        b->hover = true;
    }
    MemorySurface window;
    pointer.mousex = 320, pointer.mousey = 240;
    float time = 0;
    for (auto _ : state) {
        now += 20;
        for (auto& c : controls.children) static_cast<Button&>(*c).alpha = 96; // keep them blending
        controls.update(time += 0.02f);
        Frame frame = frames.frame();
        controls.paint(frame);
        pointer.drawlens(frame, false, now);
        pointer.drawcursor(frame);
        frames.flushdirtyrects(window);
        pointer.erasecursor(frame);
        pointer.eraselens(frame);
        benchmark::DoNotOptimize(window.screen.pixels.data());
    }
}
BENCHMARK(BM_MainScreenTick);

void BM_LensFullStrength(benchmark::State& state)
{
    FrameBuffers frames;
    setupframe(frames);
    DrawnPointer pointer;
    uint32_t now = 100000;
    pointer.magnifier = true;
    pointer.mousex = 320, pointer.mousey = 240;
    for (auto _ : state) {
        now += 20;
        Frame frame = frames.frame();
        pointer.drawlens(frame, false, now);
        pointer.eraselens(frame);
        frames.dirtylist.dirtycount = 0;
        benchmark::DoNotOptimize(frames.backbuffer.pixels.data());
    }
}
BENCHMARK(BM_LensFullStrength);

// A 40-character line of the text view's font, glyphs already cached.
void BM_TextLine40(benchmark::State& state)
{
    FreeTypeTextRenderer text{fontconfigfaces()};
    Bitmap frame = noise(framewidth, frameheight, 3);
    Font font;
    font.size = 8;
    font.bold = true;
    font.color = {154, 163, 229};
    const std::string line = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 - muzyka i teksty 2002";
    for (auto _ : state) {
        text.drawtext(frame, font, 40, 100, line, {40, 92, 398, 322});
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.SetLabel(std::to_string(line.size()) + " characters");
}
BENCHMARK(BM_TextLine40);

} // namespace

} // namespace mirvo
