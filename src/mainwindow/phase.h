#pragma once
#include <cstdint>

namespace mirvo {

// Phases of the frame handler, numbered as scripts and tests name them.
enum class Phase : uint8_t { cover = 0, transition = 1, main = 2, closingsetup = 3, closing = 4, exit = 5 };

// The frame handler's phase, the one the running transition leads to, and the
// clock stamp of that transition's start. The cover leads through a
// transition to the main screen; a close request there goes through the
// set-up tick and a fade to black into the closing, whose end is the exit.
class PhaseMachine {
public:
    Phase current() const { return phase; }
    Phase next() const { return nextphase; }

    void enter(Phase p) { phase = p; }
    // Into a transition begun at `now` (milliseconds), towards `to`.
    void begintransition(Phase to, uint32_t now)
    {
        phase = Phase::transition;
        nextphase = to;
        transitionstart = now;
    }
    // Seconds since the running transition began.
    float transitiontime(uint32_t now) const { return float(now - transitionstart) / 1000.0f; }
    // The transition has run: the phase it led to begins.
    void endtransition() { phase = nextphase; }

private:
    Phase phase = Phase::cover;
    Phase nextphase = Phase::cover;
    uint32_t transitionstart = 0;
};

} // namespace mirvo
