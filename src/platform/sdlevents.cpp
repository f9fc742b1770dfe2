#include "platform/sdlevents.h"

#include "mainwindow/mainwindow.h"
#include "platform/sdlwindow.h"
#include "platform/x11wmstate.h"

namespace mirvo {

namespace {

constexpr uint8_t nobutton = 0xFF;

// The side buttons (back, forward) are none of the window's buttons.
uint8_t mousebutton(uint8_t sdlbutton)
{
    switch (sdlbutton) {
    case SDL_BUTTON_LEFT: return mbleft;
    case SDL_BUTTON_RIGHT: return mbright;
    case SDL_BUTTON_MIDDLE: return mbmiddle;
    default: return nobutton;
    }
}

// The keys the program knows, as Windows virtual-key codes; 0 for the rest.
uint16_t virtualkey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE: return vkescape;
    case SDLK_PAGEUP: return vkprior;
    case SDLK_PAGEDOWN: return vknext;
    case SDLK_LEFT: return vkleft;
    case SDLK_UP: return vkup;
    case SDLK_RIGHT: return vkright;
    case SDLK_DOWN: return vkdown;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vkreturn;
    case SDLK_SPACE: return vkspace;
    case SDLK_HOME: return vkhome;
    case SDLK_END: return vkend;
    case SDLK_q: return vkq;
    case SDLK_F1: return vkf1;
    case SDLK_F11: return vkf11;
    case SDLK_AUDIOPLAY: return vkmediaplaypause;
    case SDLK_AUDIOSTOP: return vkmediastop;
    case SDLK_AUDIONEXT: return vkmedianext;
    case SDLK_AUDIOPREV: return vkmediaprevious;
    default: return 0;
    }
}

// Shift, Alt and Ctrl, either side; the lock keys and the others do not count.
uint8_t modifiers(uint16_t mod)
{
    return uint8_t(((mod & KMOD_SHIFT) ? ssshift : 0) | ((mod & KMOD_ALT) ? ssalt : 0) |
                   ((mod & KMOD_CTRL) ? ssctrl : 0));
}

} // namespace

void dispatchevent(MainWindow& form, SdlWindow& window, const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: form.close(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) form.close();
        // A new size (full screen entered or left) brings a new surface to fill.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window.resized();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            form.paint(window.clientrect());
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) form.focuslost();
        // The window system may carry out a change of place or size after the
        // request for it: the pointer is found again once it has. A drag
        // follows the pointer already.
        if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            (e.window.event == SDL_WINDOWEVENT_MOVED && !form.dragging()))
            form.followpointer();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (uint8_t b = mousebutton(e.button.button); b != nobutton) {
            const Point p = window.toframe(e.button.x, e.button.y);
            form.mousedown(b, p.x, p.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (uint8_t b = mousebutton(e.button.button); b != nobutton) {
            const Point p = window.toframe(e.button.x, e.button.y);
            form.mouseup(b, p.x, p.y);
        }
        break;
    case SDL_MOUSEMOTION: {
        const Point p = window.toframe(e.motion.x, e.motion.y);
        form.mousemove(p.x, p.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // One call a notch: away from the user is up.
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        for (int i = 0; i < notches; ++i) form.wheelup();
        for (int i = 0; i > notches; --i) form.wheeldown();
        break;
    }
    case SDL_KEYDOWN:
        if (uint16_t key = virtualkey(e.key.keysym.sym)) form.keydown(key, modifiers(e.key.keysym.mod));
        break;
    case SDL_KEYUP:
        if (uint16_t key = virtualkey(e.key.keysym.sym)) form.keyup(key);
        break;
    case SDL_SYSWMEVENT:
        if (const std::optional<bool> full = x11fullscreenstate(e, window.sdlwindow())) form.followfullscreen(*full);
        break;
    }
}

} // namespace mirvo
