#pragma once
#include <cstdint>
#include <optional>

namespace mirvo {

// The interval of the frame tick, in milliseconds.
inline constexpr uint32_t tickinterval = 20;

// What the main loop runs on: a clock, a queue of input events and the frame
// tick. The window system provides the events; tests provide all of it.
class LoopHost {
public:
    virtual ~LoopHost() = default;
    virtual uint32_t now() = 0;
    // Handles the events waiting now; those that arrive meanwhile wait for the
    // next call, so a flood of input cannot hold the ticks back for ever.
    virtual void dispatchwaiting() = 0;
    // Sleeps until an event is waiting or ms have passed; handles nothing.
    virtual void waitforevent(uint32_t ms) = 0;
    virtual void tick() = 0;
    virtual bool finished() = 0;
};

// The loop one turn at a time, for a host whose own timer drives it (a
// browser's, say): each step handles the waiting events and runs the tick
// when it is due. Waiting events are handled before every tick, and ticks are
// due every tickinterval ms from the start, on deadlines: a step that comes
// late runs the tick at once and the next one is due on the beat again. A
// tick missed altogether is not caught up: a slow machine drops ticks, never
// input.
class LoopStepper {
public:
    explicit LoopStepper(LoopHost& host) : host(host), lasttick(host.now()) {}
    // How long the host may sleep before the next step (0: step again at
    // once), or nothing once the host is finished.
    std::optional<uint32_t> step();

private:
    LoopHost& host;
    uint32_t lasttick;
};

// Runs until the host is finished, stepping the loop and waiting for events
// in between.
void runmainloop(LoopHost& host);

} // namespace mirvo
