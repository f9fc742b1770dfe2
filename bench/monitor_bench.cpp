// The monitor's per-tick work: with the turning pattern on it is repainted in
// every tick of the main screen.
#include <benchmark/benchmark.h>

#include "mainwindow/skintable.h"
#include "base/settings.h"
#include "archives/archives.h"
#include "controls/monitor.h"
#include "frames/framebuffers.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"

namespace mirvo {

namespace {

// One tick of the idle monitor at the first skin's place, with an icon, both
// text lines (glyphs already cached) and the pattern turning.
void monitortick(benchmark::State& state, bool rotorzoom)
{
    Settings settings;
    settings.rotorzoom = rotorzoom;
    Archives none; // the icon is set below
    FreeTypeTextRenderer text{fontconfigfaces()};
    FrameBuffers frames;
    const SkinValues& skin = skintable[0];
    Monitor monitor("bmonitor", skin.monitor, text, none, settings, Font{});
    monitor.backcolor = skin.backcolor;
    monitor.forecolor = skin.forecolor;
    monitor.textcolor = skin.monitortextcolor;
    for (size_t i = 0; i < monitor.iconmask.size(); ++i) monitor.iconmask[i] = (i / 32 + i % 32) % 5 < 2;
    monitor.curitem = {"od redakcji", "Polski", "witajcie.txt"};
    float time = 10.0f;
    monitor.update(time);
    while (monitor.state != Monitor::State::on) monitor.update(time += 0.02f);
    for (auto _ : state) {
        monitor.update(time += 0.02f);
        Frame frame = frames.frame();
        monitor.paint(frame);
        benchmark::DoNotOptimize(frames.backbuffer.pixels.data());
    }
}

void BM_MonitorTickRotorZoom(benchmark::State& state) { monitortick(state, true); }
BENCHMARK(BM_MonitorTickRotorZoom);

// The same paint over a flat background, for comparison: the idle monitor
// is not repainted at all then.
void BM_MonitorPaintFlat(benchmark::State& state) { monitortick(state, false); }
BENCHMARK(BM_MonitorPaintFlat);

} // namespace

} // namespace mirvo
