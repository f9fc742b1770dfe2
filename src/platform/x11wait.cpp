#include "platform/x11wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include "platform/mainloop.h"

namespace {

Display* xdisplay(void* display) { return static_cast<Display*>(display); }

} // namespace

X11Wait::X11Wait(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
}

bool X11Wait::pumpdue(uint32_t now)
{
    if (!display || now - lastpump >= tickinterval) return true;
    // Flushes what the tick asked of the server and reads what it sent.
    return XPending(xdisplay(display)) > 0;
}

void X11Wait::pumped(uint32_t now) { lastpump = now; }

void X11Wait::wait(uint32_t ms, bool handled)
{
    if (!display) {
        SDL_WaitEventTimeout(nullptr, int(ms));
        return;
    }
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    Display* d = xdisplay(display);
    // The last look flushed the requests and read the connection (XPending or
    // SDL's pump, which does the same): when no handler ran since, nothing
    // was asked of the server and everything that came is already queued.
    if (handled ? XPending(d) > 0 : XEventsQueued(d, QueuedAlready) > 0) return;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, int(ms));
}
