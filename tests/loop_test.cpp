// The main loop's order of events and ticks, on a clock and an event queue
// made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/mainloop.h"

namespace mirvo {

namespace {

struct Arrival {
    uint32_t at;
    std::string name;
};

// A host whose ticks take `ticktime` ms and whose events arrive at set times.
// The log holds "name@time" for every event handled and "tick@time" for every
// tick begun.
struct FakeHost : LoopHost {
    uint32_t clock = 1000;
    uint32_t ticktime = 0;
    std::deque<Arrival> queue; // in order of arrival
    std::string endingevent;   // handling it ends the program
    int tickcount = 0;
    int lasttick = 0; // the program ends after this tick
    bool ended = false;
    std::vector<std::string> log;

    uint32_t now() override { return clock; }
    void dispatchwaiting() override
    {
        while (!ended && !queue.empty() && queue.front().at <= clock) {
            log.push_back(queue.front().name + "@" + std::to_string(clock));
            ended = queue.front().name == endingevent;
            queue.pop_front();
        }
    }
    void waitforevent(uint32_t ms) override
    {
        uint32_t until = clock + ms;
        if (!queue.empty() && queue.front().at < until) until = std::max(clock, queue.front().at);
        clock = until;
    }
    void tick() override
    {
        log.push_back("tick@" + std::to_string(clock));
        clock += ticktime;
        ended = ++tickcount == lasttick;
    }
    bool finished() override { return ended; }
};

struct LoopCase {
    const char* name;
    uint32_t ticktime;
    std::vector<Arrival> events;
    const char* endingevent;
    int lasttick;
    std::vector<std::string> expected;
};

class MainLoop : public ::testing::TestWithParam<LoopCase> {};

} // namespace

TEST_P(MainLoop, HandlesEveryWaitingEventBeforeTheNextTick)
{
    const LoopCase& c = GetParam();
    FakeHost host;
    host.ticktime = c.ticktime;
    host.queue.assign(c.events.begin(), c.events.end());
    host.endingevent = c.endingevent;
    host.lasttick = c.lasttick;
    runmainloop(host);
    EXPECT_EQ(host.log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, MainLoop,
    ::testing::Values(
        // Quick ticks: every 20 ms from the start; an event is handled when it
        // arrives, not at the next tick.
        LoopCase{"QuickTicksEveryIntervalAndEventsWhenTheyArrive", 0, {{1005, "a"}, {1031, "b"}, {1031, "c"}}, "", 3,
                 {"a@1005", "tick@1020", "b@1031", "c@1031", "tick@1040", "tick@1060"}},
        // A tick of 25 ms is always overdue when it ends: the next one starts
        // at once, but only after the key that came meanwhile.
        LoopCase{"SlowTicksLetWaitingInputThrough", 25, {{1030, "key"}, {1050, "click"}}, "", 4,
                 {"tick@1020", "key@1045", "tick@1045", "click@1070", "tick@1070", "tick@1095"}},
        LoopCase{"SlowTicksLetEscapeEndTheProgram", 25, {{1025, "escape"}}, "escape", 100,
                 {"tick@1020", "escape@1045"}},
        // A tick of 70 ms misses three intervals; they are not made up.
        LoopCase{"ALateTickIsNotCaughtUp", 70, {}, "", 3, {"tick@1020", "tick@1090", "tick@1160"}},
        LoopCase{"AnEndingEventWaitingAtTheStartRunsNoTick", 0, {{1000, "escape"}, {1000, "key"}}, "escape", 100,
                 {"escape@1000"}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// A host whose own timer drives the loop (as a browser's does) sleeps as long
// as each step allows and is not woken by input: events wait for the next
// step, and the ticks keep their 20 ms beat.
TEST(LoopStepper, AnOutsideTimerKeepsTheTicksOnTheirBeat)
{
    FakeHost host;
    host.queue.assign({{1005, "a"}, {1031, "b"}, {1031, "c"}});
    host.lasttick = 3;
    LoopStepper loop(host);
    std::vector<uint32_t> waits;
    while (const std::optional<uint32_t> wait = loop.step()) {
        waits.push_back(*wait);
        host.clock += *wait;
    }
    EXPECT_EQ(host.log, (std::vector<std::string>{"a@1020", "tick@1020", "b@1040", "c@1040", "tick@1040", "tick@1060"}));
    EXPECT_EQ(waits, (std::vector<uint32_t>{20, 0, 20, 0, 20}));
}

// A timer that always fires a little late, as a page's setTimeout does: the
// ticks stay on their 20 ms beat instead of drifting by the lateness each time.
TEST(LoopStepper, ALateTimerDoesNotPushTheBeatBack)
{
    constexpr uint32_t lateness = 3;
    FakeHost host;
    host.lasttick = 4;
    LoopStepper loop(host);
    while (const std::optional<uint32_t> wait = loop.step()) host.clock += *wait + (*wait > 0 ? lateness : 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"tick@1023", "tick@1043", "tick@1063", "tick@1083"}));
}

} // namespace mirvo
