// Running full screen or in a window, and on top of other windows.
#include <algorithm>
#include <iostream>

#include "mainwindow/mainwindow.h"
#include "base/settings.h"

namespace mirvo {

namespace {

// The messages in plain English, as every other one the program shows. (The
// disk once showed these in Polish, and the reasons with their letters
// garbled by a wrong code page.)
const char* const nomode = "Full screen is not available: the display offers no 640 x 480 mode.";
const char* const refused = "The display could not switch to full screen: ";

const char* reason(DisplayChange result)
{
    switch (result) {
    case DisplayChange::restart: return "the system must be restarted for the change.";
    case DisplayChange::failed: return "the display did not take the mode.";
    case DisplayChange::badmode: return "the display does not offer the mode.";
    case DisplayChange::notstored: return "the change could not be stored.";
    case DisplayChange::badflags: return "the request for the mode was malformed.";
    default: return "the display gave an unknown answer.";
    }
}

} // namespace

// The desktop's mode, and the best 640 x 480 mode: 24 bits before 32, 32
// before 16, the first of a depth in the display's order.
void MainWindow::findmodes()
{
    Display* display = services.display;
    if (!display) return;
    modes.desktopmode = display->desktopmode();
    int32_t chosen = 0;
    DisplayMode mode;
    for (int32_t i = 0; display->enummode(i, mode); ++i) {
        if (mode.width != framewidth || mode.height != frameheight) continue;
        const int32_t bits = mode.bitsperpixel;
        if ((bits == 24 && chosen != 24) || (bits == 32 && (chosen == 0 || chosen == 16)) ||
            (bits == 16 && chosen == 0)) {
            modes.fullmode = mode;
            chosen = bits;
        }
    }
    modes.fullmodeavailable = chosen != 0;
}

void MainWindow::fullscreen(bool flag)
{
    Display* display = services.display;
    if (!display) return;
    if (!flag) {
        normalscreen();
        return;
    }
    if (!modes.fullmodeavailable) {
        showmessage(nomode);
        return;
    }
    // On top before the change: window systems ignore the request from a
    // window that is already full screen.
    display->setstayontop(true);
    const DisplayMode& desktop = modes.desktopmode;
    const bool alreadythere = desktop.width == framewidth && desktop.height == frameheight &&
                              (desktop.bitsperpixel == 24 || desktop.bitsperpixel == 32);
    if (!alreadythere) {
        const DisplayChange result = display->changemode(modes.fullmode);
        if (result != DisplayChange::changed) {
            showmessage(std::string(refused) + reason(result));
            options.fullscreen = false;
            // The window stays as it was, on top only if the user wants it.
            applyalwaysontop();
            return;
        }
    }
    display->placewindow({0, 0}, framewidth, frameheight);
    followpointer();
}

void MainWindow::setscreen(bool on)
{
    if (on != options.fullscreen) fullscreen(on);
    // The value asked for even when the switch failed: it is what the user wants.
    options.fullscreen = on;
}

// Full screen is always left, also when the desktop has changed its mode or
// the window went to another monitor since the start; the window comes back
// centred on the desktop it is on now.
void MainWindow::normalscreen()
{
    Display* display = services.display;
    if (!display) return;
    display->leavefullscreen();
    applyalwaysontop();
    centrewindow();
    followpointer();
}

void MainWindow::centrewindow()
{
    const Area desktop = services.display->workarea();
    services.display->placewindow({desktop.left + (desktop.right - desktop.left - framewidth * scale) / 2,
                                   desktop.top + (desktop.bottom - desktop.top - frameheight * scale) / 2},
                                  framewidth, frameheight);
}

int32_t automaticwindowscale(int32_t desktopwidth, int32_t desktopheight)
{
    return std::max(1, std::min(desktopwidth / (2 * framewidth), desktopheight / (2 * frameheight)));
}

int32_t MainWindow::askedscale() const { return services.windowscale.value_or(options.windowscale); }

int32_t MainWindow::chosenscale()
{
    Display* display = services.display;
    if (!display) return 1;
    if (const int32_t asked = askedscale(); asked > 0) return fittedwindowscale(asked, display->workarea());
    const Area desktop = display->desktoparea();
    return automaticwindowscale(desktop.right - desktop.left, desktop.bottom - desktop.top);
}

int32_t fittedwindowscale(int32_t asked, Area workarea)
{
    const int32_t fits = std::min((workarea.right - workarea.left) / framewidth, (workarea.bottom - workarea.top) / frameheight);
    return std::max(1, std::min(asked, fits));
}

// At start, before the window shows: unscaled it stays where the window
// system put it, centred. A factor asked for is lowered until the window fits
// the work area: at twice its size on 1366 x 768 the logo and EXIT were off
// the screen.
void MainWindow::scalewindow()
{
    Display* display = services.display;
    if (!display) return;
    scale = chosenscale();
    if (const int32_t asked = askedscale(); scale < asked) {
        const Area work = display->workarea();
        std::cerr << "mirvo2: a window scale of " << asked << " is too large for the desktop's work area of "
                  << work.right - work.left << " x " << work.bottom - work.top << "; the scale is " << scale
                  << " for this run\n";
    }
    if (scale == 1) return;
    display->setwindowscale(scale);
    centrewindow();
}

void MainWindow::applyalwaysontop()
{
    Display* display = services.display;
    if (!display) return;
    if (options.alwaysontop) display->setstayontop(true);
    else if (!options.fullscreen) display->setstayontop(false);
    // Full screen without always-on-top: a full-screen window stays on top.
}

} // namespace mirvo
