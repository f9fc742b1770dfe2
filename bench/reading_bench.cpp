// The reading controls with the disk's own documents, skin and text layer:
// laying out a document, painting the text view, and the round list's two
// kinds of paint (the list rendered again, or only a new glow level).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mainwindow/skintable.h"
#include "controls/roundlistview.h"
#include "controls/textview.h"
#include "archives/archives.h"
#include "skin_fixture.h"

namespace mirvo {

namespace {

// Opened once: the documents of the build folder on the first skin.
struct Reading : FirstSkin {
    Reading()
    {
        archives.docdata = std::make_unique<Archive>(MIRVO_BUILD_DIR "/doc.dat");
        int32_t size = -1;
        for (const ArchiveRecord& entry : archives.docdata->entries())
            if (entry.size > size) size = entry.size, longest = entry.name;
    }
    Archives archives;
    std::string longest;
};

Reading& reading()
{
    static Reading r;
    return r;
}

void BM_LoadLongestDocument(benchmark::State& state)
{
    Reading& r = reading();
    TextView view("btextview", skintable[0].textview, r.font, "", true, r.text, r.archives);
    for (auto _ : state) {
        view.docname.clear(); // so the same document is taken again
        view.loaddoc(r.longest);
        benchmark::DoNotOptimize(view.lines.data());
    }
    state.SetLabel(r.longest + ", " + std::to_string(view.lines.size()) + " lines");
}
BENCHMARK(BM_LoadLongestDocument)->Unit(benchmark::kMicrosecond);

void BM_PaintTextView(benchmark::State& state)
{
    Reading& r = reading();
    TextView view("btextview", skintable[0].textview, r.font, r.longest, true, r.text, r.archives);
    view.scrollby(-100);
    Frame frame = r.frames.frame();
    for (auto _ : state) {
        view.paint(frame);
        benchmark::DoNotOptimize(r.frames.backbuffer.pixels.data());
    }
}
BENCHMARK(BM_PaintTextView)->Unit(benchmark::kMicrosecond);

// The list changed (a selection, a scroll step): render, soften, map.
void BM_RoundListRender(benchmark::State& state)
{
    Reading& r = reading();
    RoundListView round("blistview", skintable[0].listview, r.font, "lista2.txt", r.text, r.archives);
    round.listview->select(2);
    Frame frame = r.frames.frame();
    for (auto _ : state) {
        round.listview->redraw = true;
        round.paint(frame);
        benchmark::DoNotOptimize(r.frames.backbuffer.pixels.data());
    }
}
BENCHMARK(BM_RoundListRender)->Unit(benchmark::kMicrosecond);

// Only the glow changed: map and blend.
void BM_RoundListGlow(benchmark::State& state)
{
    Reading& r = reading();
    RoundListView round("blistview", skintable[0].listview, r.font, "lista2.txt", r.text, r.archives);
    Frame frame = r.frames.frame();
    round.paint(frame);
    int32_t level = 0;
    for (auto _ : state) {
        round.alpha = 96 + (level++ & 127);
        round.paint(frame);
        benchmark::DoNotOptimize(r.frames.backbuffer.pixels.data());
    }
}
BENCHMARK(BM_RoundListGlow)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace mirvo
