// The per-frame costs of the main screen and its transitions, with a plain
// copy of two whole frames as the yardstick they are measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>


#include "mainwindow/skintable.h"
#include "frames/framebuffers.h"
#include "frames/transitions.h"
#include "picture_fixtures.h"

namespace mirvo {

namespace {

void fillnoise(Bitmap& b, uint32_t seed)
{
    for (uint8_t& v : b.pixels) {
        seed = seed * 1664525u + 1013904223u;
        v = uint8_t(seed >> 24);
    }
}

// A window surface that is a 24-bit bitmap in memory; copies stay inside it.
class MemorySurface : public WindowSurface {
public:
    Bitmap target{framewidth, frameheight};
    void lock() override {}
    void unlock() override {}
    void copy(const Bitmap& bitmap, Area src, int x, int y) override
    {
        const int w = std::min(src.right - src.left, target.width - x);
        const int h = std::min(src.bottom - src.top, target.height - y);
        // The frame is 24-bit like the target: whole row runs.
        for (int row = 0; row < h; ++row)
            std::memcpy(target.at(x, y + row), bitmap.at(src.left, src.top + row), size_t(w) * 3);
    }
};

// A smooth 640 x 480 picture, as a skin would be, at a typical quality.
std::vector<uint8_t> encodeframejpeg()
{
    const auto colourat = [](int x, int y) {
        return Color{uint8_t(x * 255 / framewidth), uint8_t(y * 255 / frameheight), uint8_t((x ^ y) & 0xff)};
    };
    return encodejpeg(framewidth, frameheight, colourat, {.quality = 90, .fullcolour = false});
}

void transitionframe(benchmark::State& state, TransitionKind kind)
{
    Bitmap backbuffer = newframebitmap();
    Transition transition;
    transition.starttransition(kind);
    fillnoise(transition.fadefrom, 1);
    fillnoise(transition.fadeto, 2);
    for (auto _ : state) {
        transition.drawtransition(0.5f, backbuffer);
        benchmark::DoNotOptimize(backbuffer.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(backbuffer.pixels.size()));
}

void BM_CrossFadeFrame(benchmark::State& state) { transitionframe(state, TransitionKind::fade); }
void BM_DissolveFrame(benchmark::State& state) { transitionframe(state, TransitionKind::dissolve); }

// 256 rectangles of 40 x 30, tiling the frame (16 x 16 of them).
void BM_Flush256Rects(benchmark::State& state)
{
    FrameBuffers frames;
    fillnoise(frames.backbuffer, 3);
    MemorySurface surface;
    for (auto _ : state) {
        for (int i = 0; i < maxdirtyrects; ++i) {
            const int x = (i % 16) * 40, y = (i / 16) * 30;
            frames.dirtylist.adddirtyrect({x, y, x + 40, y + 30});
        }
        frames.flushdirtyrects(surface);
        benchmark::DoNotOptimize(surface.target.pixels.data());
        benchmark::ClobberMemory();
    }
}

// The text view repairs its whole area from the skin.
void BM_RestoreTextViewBackground(benchmark::State& state)
{
    FrameBuffers frames;
    fillnoise(frames.skinbuffer, 4);
    Frame frame = frames.frame();
    for (auto _ : state) {
        frame.restorebackground(skintable[0].textview);
        benchmark::DoNotOptimize(frames.backbuffer.pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_DecodeFrameJpeg(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg = encodeframejpeg();
    Bitmap frame = newframebitmap();
    for (auto _ : state) {
        if (!drawjpeg(jpeg, frame)) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}

// The yardstick: copying two whole frames' bytes.
void BM_MemcpyTwoFrames(benchmark::State& state)
{
    const size_t bytes = 2 * size_t(framewidth) * frameheight * 3;
    std::vector<uint8_t> from(bytes), to(bytes);
    std::memset(from.data(), 7, bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace

BENCHMARK(BM_MemcpyTwoFrames);
BENCHMARK(BM_CrossFadeFrame);
BENCHMARK(BM_DissolveFrame);
BENCHMARK(BM_Flush256Rects);
BENCHMARK(BM_RestoreTextViewBackground);
BENCHMARK(BM_DecodeFrameJpeg);

} // namespace mirvo
