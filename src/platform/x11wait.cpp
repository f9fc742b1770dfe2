#include "platform/x11wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include "platform/mainloop.h"

namespace mirvo {

namespace {

Display* xdisplay(void* display) { return static_cast<Display*>(display); }

// How long SDL pumps every tick after the connection last had something: a
// focus change is handed on only a fifth of a second after it came.
constexpr uint32_t busyperiod = 1000;
// How often SDL pumps when nothing comes.
constexpr uint32_t upkeepinterval = 1000;

} // namespace

X11Wait::X11Wait(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
}

bool X11Wait::anythingnew()
{
    Display* d = xdisplay(display);
    // A reply read for a call may have brought events with it, which the
    // lower layer keeps out of sight of QueuedAlready; requests made since
    // the last look may still wait in the buffer.
    return readable || XEventsQueued(d, QueuedAlready) > 0 || XLastKnownRequestProcessed(d) != lastread ||
           XNextRequest(d) != nextsent;
}

bool X11Wait::pumpdue(uint32_t now)
{
    if (!display) return true;
    if (anythingnew()) {
        lastnews = now;
        return true;
    }
    return now - lastpump >= (now - lastnews < busyperiod ? tickinterval : upkeepinterval);
}

// The pump flushed the requests and read the connection.
void X11Wait::pumped(uint32_t now)
{
    lastpump = now;
    readable = false;
    if (display) caughtup();
}

void X11Wait::caughtup()
{
    Display* d = xdisplay(display);
    nextsent = XNextRequest(d);
    lastread = XLastKnownRequestProcessed(d);
}

void X11Wait::wait(uint32_t ms)
{
    if (!display) {
        SDL_WaitEventTimeout(nullptr, int(ms));
        return;
    }
    if (readable || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    if (anythingnew()) {
        // Flushes what was asked of the server and reads what it sent.
        if (XPending(xdisplay(display)) > 0) return;
        caughtup();
    }
    pollfd connections[] = {{ConnectionNumber(xdisplay(display)), POLLIN, 0}, {other, POLLIN, 0}};
    const nfds_t count = other >= 0 ? 2 : 1;
    if (poll(connections, count, int(ms)) <= 0) return;
    readable = connections[0].revents != 0;
    otherreadable = otherreadable || (count == 2 && connections[1].revents != 0);
}

bool X11Wait::takeother()
{
    const bool was = otherreadable;
    // Without an X connection nothing watches the other one.
    otherreadable = !display;
    return was;
}

} // namespace mirvo
