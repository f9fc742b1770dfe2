// Whole main-screen ticks of the real program on the disk's own archives,
// run headless: every control updating and painting, the lens or the cursor,
// and the copy of the changed rectangles to the window.
#include <benchmark/benchmark.h>

#include <sstream>

#include "controls/roundlistview.h"
#include "platform/mainloop.h"
#include "scenario.h"

namespace mirvo {

namespace {

struct MainScreen {
    explicit MainScreen(const std::string& settings)
    {
        std::istringstream in("set Fade 0\n" + settings + "move 300 200\n");
        std::ostringstream err;
        if (scenario.run(in, err) != Scenario::passed) throw std::runtime_error(err.str());
        scenario.runtomainscreen();
        scenario.wait(2000); // the monitor has switched on, the buttons have dimmed
    }
      Scenario scenario{MIRVO_BUILD_DIR, ""};
};

void tick(benchmark::State& state, const std::string& settings)
{
    MainScreen screen(settings);
    for (auto _ : state) screen.scenario.wait(20);
}

// Nothing moves but what moves by itself: the monitor's pattern when
// rotor-zoom is on, the lens when it is on.
void BM_MainScreenIdle(benchmark::State& state) { tick(state, "set Rotor-zoom 0\nset Lupa 0\n"); }
void BM_MainScreenRotorZoomAndLens(benchmark::State& state) { tick(state, "set Rotor-zoom 1\nset Lupa 1\n"); }

// The round list gliding after its selection, which jumps between the ends
// of the list: its flat picture is rendered, softened and mapped every tick.
void BM_MainScreenListGliding(benchmark::State& state)
{
    MainScreen screen("set Rotor-zoom 0\nset Lupa 0\n");
    ListView& list = *screen.scenario.find<RoundListView>("blistview")->listview;
    const int32_t last = int32_t(list.items.size()) - 2;
    int n = 0, glides = 0;
    for (auto _ : state) {
        // Halving the distance a tick, a glide over the list takes about six.
        if (n++ % 8 == 0) list.select(n % 16 == 1 ? last : 2);
        list.follow = true;
        const int32_t before = list.scrolly;
        screen.scenario.wait(20);
        glides += list.scrolly != before;
    }
    state.counters["gliding"] = benchmark::Counter(double(glides) / double(n));
}

} // namespace

BENCHMARK(BM_MainScreenIdle);
BENCHMARK(BM_MainScreenRotorZoomAndLens);
BENCHMARK(BM_MainScreenListGliding);

// Setting up a skin change: the table into the controls, the text laid out
// anew, the round list's tables rebuilt, the new background decoded and the
// screen painted into the dissolve's target.
void BM_ChangeSkinSetUp(benchmark::State& state)
{
    MainScreen screen("set Rotor-zoom 0\nset Lupa 0\n");
    MainWindow& form = screen.scenario.form();
    for (auto _ : state) {
        form.changeskin(form.skin() + 1);
        state.PauseTiming();
        screen.scenario.wait(tickinterval); // without fade the dissolve ends in one tick
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChangeSkinSetUp)->Unit(benchmark::kMillisecond);

} // namespace mirvo
