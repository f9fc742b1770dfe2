// Documents at the edge of what an archive may hold, in the text view with
// the real text layer: a tick scrolling very long lines, and the first load
// of a huge document of empty lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mainwindow/skintable.h"
#include "controls/textview.h"
#include "archives/archives.h"
#include "skin_fixture.h"
#include "test_data.h"

namespace mirvo {

namespace {

std::string repeated(const std::string& paragraph, int times)
{
    std::string text;
    text.reserve(paragraph.size() * size_t(times));
    for (int i = 0; i < times; ++i) text += paragraph;
    return text;
}

// A doc.dat of its own with the documents below, on the first skin.
struct Documents : FirstSkin {
    Documents()
    {
        auto entry = [](const std::string& name, const std::string& text) {
            return ArchiveEntry{name, std::vector<uint8_t>(text.begin(), text.end())};
        };
        folder.write("doc.dat",
                     writearchive({
                         // 40 paragraphs of one 50,000-letter word: each takes one line of its own.
                         entry("long.txt", repeated(std::string(50000, 'w') + "\n", 40)),
                         entry("empty.txt", std::string(1000001, '\n')),
                         // The worst the line cap allows: 4 MB of text to lay out.
                         entry("words.txt", repeated("a ", 2 << 20)),
                         entry("word.txt", std::string(4 << 20, 'w')),
                         entry("returns.txt", std::string(4 << 20, '\r')),
                     }));
        archives.docdata = std::make_unique<Archive>(folder.file("doc.dat"));
    }
    TempFolder folder;
    Archives archives;
};

Documents& documents()
{
    static Documents d;
    return d;
}

// What a tick does while Down is held: two pixels further, then the view
// painted again over the skin.
void BM_TickScrollingLongLines(benchmark::State& state)
{
    Documents& d = documents();
    TextView view("btextview", skintable[0].textview, d.font, "long.txt", true, d.text, d.archives);
    Frame frame = d.frames.frame();
    int32_t step = -2;
    for (auto _ : state) {
        view.scrollby(step);
        if (view.scrolly == 0 || view.scrolly <= view.viewheight() - view.totalheight()) step = -step;
        view.paint(frame);
        benchmark::DoNotOptimize(d.frames.backbuffer.pixels.data());
    }
    state.SetLabel(std::to_string(view.lines.size()) + " lines");
}
BENCHMARK(BM_TickScrollingLongLines)->Unit(benchmark::kMicrosecond);

// A document's first load happens inside one key event or press.
void BM_FirstLoad(benchmark::State& state, const char* name)
{
    Documents& d = documents();
    size_t lines = 0;
    for (auto _ : state) {
        // A view of its own each time, so that no line store is kept from before.
        TextView view("btextview", skintable[0].textview, d.font, "", true, d.text, d.archives);
        view.loaddoc(name);
        lines = view.lines.size();
        state.PauseTiming(); // dropping the view is not part of the load
        view.lines = {};
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(lines) + " lines");
}
BENCHMARK_CAPTURE(BM_FirstLoad, AMillionEmptyLines, "empty.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstLoad, FourMBOfShortWords, "words.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstLoad, FourMBOfOneWord, "word.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstLoad, FourMBOfCarriageReturns, "returns.txt")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace mirvo
