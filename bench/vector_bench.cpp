// The closing sequence's frame and the loading of the disk's end-cover mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "frames/closing.h"
#include "archives/archive.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"
#include "vector/ascmesh.h"

namespace mirvo {

namespace {

std::vector<uint8_t> diskmesh()
{
    Archive gfx(std::string(MIRVO_BUILD_DIR) + "/gfx.dat");
    return gfx.find("endcover.asc").value_or(std::vector<uint8_t>{});
}

// One tick of the closing sequence at full level: the cover cleared, the three
// shapes updated and filled, the strip's labels, bands and texts redrawn. The
// time runs on so that the shapes turn and the texts scroll.
void drawclosingframes(benchmark::State& state, ClosingTexts lines)
{
    FreeTypeTextRenderer text{fontconfigfaces()};
    ClosingSequence closing;
    closing.start(diskmesh(), std::move(lines), text);
    float t = 0;
    for (auto _ : state) {
        closing.draw(255, t, text);
        t += 0.8f;
        benchmark::DoNotOptimize(closing.endcoverbitmap.pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_drawclosing(benchmark::State& state) { drawclosingframes(state, {closinggreets(), closingcredits()}); }
BENCHMARK(BM_drawclosing)->Unit(benchmark::kMicrosecond);

// The same tick with 4 MB of credits (a disk's own closing text), scrolled
// as at the sequence's start, where the visible end of the credits lies
// farthest from the line's start.
void BM_drawclosingwithlongcredits(benchmark::State& state)
{
    std::string credits;
    while (credits.size() < (4u << 20)) credits += "Thanks to everybody who listened. ";
    drawclosingframes(state, {closinggreets(), diskcredits(credits)});
}
BENCHMARK(BM_drawclosingwithlongcredits)->Unit(benchmark::kMicrosecond);

// The cover alone: what the vector scene costs a frame.
void BM_endcoverframe(benchmark::State& state)
{
    const std::vector<uint8_t> mesh = diskmesh();
    SceneGroup endcover;
    loadasc(std::string_view(reinterpret_cast<const char*>(mesh.data()), mesh.size()), endcover);
    Bitmap cover(256, 256, 4);
    float t = 0;
    for (auto _ : state) {
        std::fill(cover.pixels.begin(), cover.pixels.end(), 0);
        for (int32_t i = 0; i < endcover.count(); ++i) {
            Transform& tr = endcover.get(i)->transform;
            tr.angle = t * float(i + 1);
            tr.posx = 125.44f;
            tr.posy = 112.64f;
            tr.scalex = tr.scaley = 0.7f;
        }
        endcover.update(0);
        endcover.paint(cover);
        t += 0.8f;
        benchmark::DoNotOptimize(cover.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_endcoverframe)->Unit(benchmark::kMicrosecond);

void BM_loadasc(benchmark::State& state)
{
    const std::vector<uint8_t> mesh = diskmesh();
    const std::string_view text(reinterpret_cast<const char*>(mesh.data()), mesh.size());
    for (auto _ : state) {
        SceneGroup endcover;
        loadasc(text, endcover);
        benchmark::DoNotOptimize(endcover.count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mesh.size()));
}
BENCHMARK(BM_loadasc)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace mirvo
