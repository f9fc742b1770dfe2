/*
 * Tells whether the window manager holds an X11 window full screen, by reading its _NET_WM_STATE
 * property and looking for the full-screen atom. x11awaitfullscreen polls that reading until it
 * matches the wanted state or the patience runs out. x11fullscreenstate turns a PropertyNotify for
 * that property on the window into a fresh reading. It only gets such events after watchx11wmstate
 * has enabled SDL_SYSWMEVENT.
 */
#include "platform/x11wmstate.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <chrono>
#include <thread>

namespace mirvo {

namespace {

using namespace std::chrono_literals;

// Polled every 2 ms, the wait takes at most about 125 reads before it gives up.
constexpr auto switchpatience = 250ms;
constexpr auto switchpoll = 2ms;

// Whether the window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN now.
bool fullscreenstate(::Display* display, ::Window window)
{
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // The length is counted in 32-bit units, so the read asks for up to 64 atoms.
    constexpr long mostatoms = 64;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, mostatoms, False, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    bool found = false;
    // A window without the property reads back with type None and no items, so it counts as not
    // full screen.
    if (type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count && !found; ++i) found = reinterpret_cast<Atom*>(data)[i] == fullscreen;
    if (data) XFree(data);
    return found;
}

} // namespace

void x11awaitfullscreen(SDL_Window* window, bool on)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Without a window manager nothing changes the state: the wait ends there.
    const auto deadline = std::chrono::steady_clock::now() + switchpatience;
    while (fullscreenstate(info.info.x11.display, info.info.x11.window) != on &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(switchpoll);
}

void watchx11wmstate() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

std::optional<bool> x11fullscreenstate(const SDL_Event& e, SDL_Window* window)
{
    // Events from another window system, or of another kind, are no change of state.
    if (e.type != SDL_SYSWMEVENT || e.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type != PropertyNotify) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    // Only a change of this window's _NET_WM_STATE counts; other properties and other windows give
    // nothing.
    if (x.xproperty.window != info.info.x11.window ||
        x.xproperty.atom != XInternAtom(info.info.x11.display, "_NET_WM_STATE", False))
        return std::nullopt;
    // Read now rather than at the change: a switch of the disk's own that
    // followed it has the last word.
    return fullscreenstate(info.info.x11.display, info.info.x11.window);
}

} // namespace mirvo
