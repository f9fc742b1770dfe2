#include "platform/mainloop.h"

#include "mainwindow/mainwindow.h"
#include "base/clock.h"
#include "platform/quitsignals.h"

namespace mirvo {

void runmainloop(LoopHost& host)
{
    uint32_t lasttick = host.now();
    for (;;) {
        host.dispatchwaiting();
        if (host.finished()) return;
        const uint32_t sincetick = host.now() - lasttick;
        if (sincetick >= tickinterval) {
            lasttick = host.now();
            host.tick();
            if (host.finished()) return;
        } else {
            host.waitforevent(tickinterval - sincetick);
        }
    }
}

uint32_t FormLoop::now() { return clock.now(); }

void FormLoop::tick() { form.tick(); }

bool FormLoop::finished() { return form.closed || quitsignal() != 0; }

} // namespace mirvo
