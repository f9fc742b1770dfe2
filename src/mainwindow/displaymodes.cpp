// Running full screen or in a window, and on top of other windows.
#include <algorithm>

#include "mainwindow/mainwindow.h"
#include "base/settings.h"

namespace mirvo {

namespace {

// The messages, written as the disk has always shown them.
const char* const nomode = "Nie mozna przejsc w tryb pelnoekranowy: odpowiedni tryb graficzny nie jest dostepny...";
const char* const refused = "System nie pozwala na zmiane trybu graficznego: ";

const char* reason(DisplayChange result)
{
    switch (result) {
    case DisplayChange::restart: return "Aby zmiany odnios\u00a6y skutek nale+y zrestartowa\u0160 system";
    case DisplayChange::failed: return "B\u00a6\u00a6d podczas ustawiania trybu";
    case DisplayChange::badmode: return "Ten tryb nie jest obs\u00a6ugiwany";
    case DisplayChange::notstored: return "Rejestr nie zosta\u00a6 zaktualizowany";
    case DisplayChange::badflags: return "B\u00a6\u0155dne pole dmFields";
    default: return "Nieznany kod wyniku";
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
    centrewindow(frameheight);
    followpointer();
}

void MainWindow::centrewindow(int32_t height)
{
    const Area desktop = services.display->desktoparea();
    services.display->placewindow({desktop.left + (desktop.right - desktop.left - framewidth * scale) / 2,
                                   desktop.top + (desktop.bottom - desktop.top - height * scale) / 2},
                                  framewidth, height);
}

int32_t automaticwindowscale(int32_t desktopwidth, int32_t desktopheight)
{
    return std::max(1, std::min(desktopwidth / (2 * framewidth), desktopheight / (2 * frameheight)));
}

// At start, before the window shows: unscaled it stays where the window
// system put it.
void MainWindow::scalewindow()
{
    Display* display = services.display;
    if (!display) return;
    const int32_t asked = services.windowscale.value_or(options.windowscale);
    const Area desktop = display->desktoparea();
    scale = asked > 0 ? asked : automaticwindowscale(desktop.right - desktop.left, desktop.bottom - desktop.top);
    if (scale == 1) return;
    display->setwindowscale(scale);
    centrewindow(windowheight);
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
