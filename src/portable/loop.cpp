#include "portable/loop.h"

namespace mirvo {

std::optional<uint32_t> LoopStepper::step()
{
    host.dispatchwaiting();
    if (host.finished()) return std::nullopt;
    const uint32_t sincetick = host.now() - lasttick;
    if (sincetick < tickinterval) return tickinterval - sincetick;
    // The beat stays on its grid: a step that comes a little late (a page's
    // timer always does) does not push the next tick later, and a missed
    // tick is dropped rather than made up.
    lasttick = host.now() - sincetick % tickinterval;
    host.tick();
    if (host.finished()) return std::nullopt;
    return 0;
}

void runmainloop(LoopHost& host)
{
    LoopStepper loop(host);
    while (const std::optional<uint32_t> wait = loop.step())
        if (*wait > 0) host.waitforevent(*wait);
}

} // namespace mirvo
