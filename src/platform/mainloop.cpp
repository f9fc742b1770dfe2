#include "platform/mainloop.h"

#include "mainwindow/mainwindow.h"
#include "base/clock.h"
#include "platform/quitsignals.h"

namespace mirvo {

std::optional<uint32_t> LoopStepper::step()
{
    host.dispatchwaiting();
    if (host.finished()) return std::nullopt;
    const uint32_t sincetick = host.now() - lasttick;
    if (sincetick < tickinterval) return tickinterval - sincetick;
    lasttick = host.now();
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

uint32_t FormLoop::now() { return clock.now(); }

void FormLoop::tick() { form.tick(); }

bool FormLoop::finished() { return form.closed() || quitsignal() != 0; }

} // namespace mirvo
