#pragma once
#include <cstdint>

namespace mirvo {

// The system tick count in milliseconds. Every duration of the program is a
// difference of two such counts, taken modulo 2^32.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t now() = 0;
};

// A clock that moves only when told to: tests and the scenario runner.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint32_t start = 100000) : ticks(start) {}
    uint32_t now() override { return ticks; }
    void advance(uint32_t ms) { ticks += ms; }
    uint32_t ticks;
};

} // namespace mirvo
