#include "platform/sdldisplay.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdlwindow.h"
#include "platform/x11wmstate.h"

namespace mirvo {

namespace {

DisplayMode frommode(const SDL_DisplayMode& m) { return {int32_t(SDL_BITSPERPIXEL(m.format)), m.w, m.h}; }

} // namespace

bool modeswitchasked()
{
    const char* value = std::getenv("MIRVO2_MODESWITCH");
    return value && std::strcmp(value, "1") == 0;
}

SdlDisplay::SdlDisplay(SdlWindow& window, bool modeswitch) : window(window), modeswitch(modeswitch) {}

SdlDisplay::~SdlDisplay() { leavefullscreen(); }

// SDL puts the pointer back at the same place in the window after it entered
// or left full screen, which moves it on the desktop: it goes back to where
// the user left it.
int SdlDisplay::setfullscreen(uint32_t flags)
{
    const Point before = window.pointerposition();
    const int result = SDL_SetWindowFullscreen(window.sdlwindow(), flags);
    if (result == 0) x11awaitfullscreen(window.sdlwindow(), flags != 0);
    if (window.pointerposition() != before) SDL_WarpMouseGlobal(before.x, before.y);
    return result;
}

// Whatever the desktop's mode is now: leaving a switched mode restores the
// desktop's own, and the scaled full screen has none to restore.
void SdlDisplay::leavefullscreen()
{
    if (SDL_GetWindowFlags(window.sdlwindow()) & SDL_WINDOW_FULLSCREEN) setfullscreen(0);
    window.setscaled(false);
    full = false;
}

Area SdlDisplay::desktoparea()
{
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(displayindex(), &r) != 0) return {};
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

Area SdlDisplay::workarea()
{
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(displayindex(), &r) != 0) return desktoparea();
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

int SdlDisplay::displayindex() const
{
    const int index = SDL_GetWindowDisplayIndex(window.sdlwindow());
    return index < 0 ? 0 : index;
}

DisplayMode SdlDisplay::desktopmode()
{
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(displayindex(), &m) != 0) return {};
    return frommode(m);
}

bool SdlDisplay::enummode(int32_t i, DisplayMode& mode)
{
    if (i < 0) return false;
    if (!modeswitch) {
        // Scaling shows the frame on any screen.
        if (i > 1) return false;
        mode = {i == 0 ? 24 : 32, framewidth, frameheight};
        return true;
    }
    SDL_DisplayMode m{};
    if (i >= SDL_GetNumDisplayModes(displayindex()) || SDL_GetDisplayMode(displayindex(), i, &m) != 0) return false;
    mode = frommode(m);
    return true;
}

DisplayChange SdlDisplay::changemode(const DisplayMode& mode)
{
    SDL_Window* w = window.sdlwindow();
    window.fixsize(false);
    if (!modeswitch) {
        if (mode.width != framewidth || mode.height != frameheight || (mode.bitsperpixel != 24 && mode.bitsperpixel != 32))
            return DisplayChange::badmode;
        if (setfullscreen(SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            setfullscreen(0);
            return DisplayChange::failed;
        }
    } else {
        // The first of SDL's modes with that size and depth.
        SDL_DisplayMode chosen{};
        bool found = false;
        const int count = SDL_GetNumDisplayModes(displayindex());
        for (int i = 0; i < count && !found; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(displayindex(), i, &m) == 0 && frommode(m) == mode) chosen = m, found = true;
        }
        if (!found || SDL_SetWindowDisplayMode(w, &chosen) != 0) return DisplayChange::badmode;
        if (setfullscreen(SDL_WINDOW_FULLSCREEN) != 0) {
            setfullscreen(0);
            return DisplayChange::failed;
        }
    }
    // The mode may come out larger than asked for: the frame is fitted to it
    // all the same.
    window.setscaled(true);
    full = true;
    return DisplayChange::changed;
}

void SdlDisplay::setstayontop(bool ontop) { SDL_SetWindowAlwaysOnTop(window.sdlwindow(), ontop ? SDL_TRUE : SDL_FALSE); }

void SdlDisplay::setwindowscale(int32_t n) { window.setwindowscale(n); }

void SdlDisplay::placewindow(Point topleft, int32_t width, int32_t height)
{
    // Full screen, the window is where the screen is.
    if (full) return;
    SDL_SetWindowSize(window.sdlwindow(), width * window.windowscale(), height * window.windowscale());
    window.fixsize(true);
    SDL_SetWindowPosition(window.sdlwindow(), topleft.x, topleft.y);
}

} // namespace mirvo
