#include "platform/sdlapp.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/mainwindow.h"
#include "platform/desktophost.h"
#include "platform/mainloop.h"
#include "platform/messagebox_fltk.h"
#include "platform/mpris.h"
#include "platform/quitsignals.h"
#include "platform/sdlevents.h"
#include "platform/videostart.h"
#include "platform/x11wait.h"
#include "platform/x11wmstate.h"
#include "setup/commandline.h"

namespace mirvo {

namespace {

// The disk takes no text input, yet the input method SDL opens at start reads
// the whole compose table first: a fifth of the time to the first frame. It
// reads an empty one instead; the variable is put back once the window is
// made, before a dialog could open an input method.
class EmptyComposeTable {
public:
    EmptyComposeTable()
    {
        const char* composefile = std::getenv("XCOMPOSEFILE");
        had = composefile != nullptr;
        if (had) saved = composefile;
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    }
    ~EmptyComposeTable() { restore(); }
    void restore()
    {
        if (restored) return;
        restored = true;
        if (had) setenv("XCOMPOSEFILE", saved.c_str(), 1);
        else unsetenv("XCOMPOSEFILE");
    }

private:
    bool had = false;
    bool restored = false;
    std::string saved;
};

class SdlLoop : public FormLoop {
public:
    SdlLoop(MainWindow& form, Clock& clock, SdlWindow& window, FltkMessageBoxes& boxes, MprisService& media)
        : FormLoop(form, clock), window(window), waiter(window.sdlwindow()), boxes(boxes), media(media)
    {
        watchx11wmstate();
        waiter.alsowaitfor(media.fd());
    }

    void dispatchwaiting() override
    {
        boxes.pump();
        // The bus is read when it has something; what the music did is
        // looked at every time.
        media.process(waiter.takeother());
        if (waiter.pumpdue(now())) {
            SDL_PumpEvents();
            waiter.pumped(now());
        }
        SDL_Event e;
        while (!finished() && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            dispatchevent(form, window, e);
    }
    void waitforevent(uint32_t ms) override { waiter.wait(ms); }

private:
    SdlWindow& window;
    X11Wait waiter;
    FltkMessageBoxes& boxes;
    MprisService& media;
};

// For tests of the start: MIRVO2_FIRSTFRAME=1 ends the program once the
// first frame is on screen, with status 0.
bool firstframeonly()
{
    const char* value = std::getenv("MIRVO2_FIRSTFRAME");
    return value && std::string(value) == "1";
}

// A message before the disk could start: on stderr, and in a box that ends
// the program when dismissed, or at once when a quit signal (SIGINT, SIGTERM, SIGHUP) comes.
void startupmessage(FltkMessageBoxes& boxes, const std::string& text)
{
    std::fprintf(stderr, "mirvo2: %s\n", text.c_str());
    if (quitsignal()) return;
    boxes.setowner(nullptr);
    boxes.show(text);
    while (boxes.open() && !quitsignal()) boxes.wait(0.05);
    boxes.closeall();
}

void sethints()
{
    // SDL would turn the signals into a close request, which the cover, the
    // transitions and the setup dialog refuse.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The press that activates the window is a press like any other: SETUP,
    // EXIT, a list entry or a drag act on the first one.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// On X11 the window surface is plain memory shared with the display server;
// a GL renderer behind it would upload and redraw the whole window every
// tick. SDL's Wayland driver has no surface of its own: it needs a renderer
// behind it, and without one the window never got a picture, so it never
// appeared.
void surfaceinmemory()
{
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The window is painted at once, not at its first expose, and the cover is
// on screen before the rest is made (the text layer, the skin and the main
// screen, needed when the cover fades) and before the sound device is opened,
// which can take a good part of a second. Then the loop runs until the disk
// is left.
void present(MainWindow& form, DesktopHost& host, FltkMessageBoxes& boxes)
{
    host.window.show();
    boxes.ownershown();
    form.paint(host.window.clientrect());
    form.followpointer();
    if (firstframeonly()) return;
    form.buildrest();
    form.startmusic();
    // The desktop's media controls, once the music plays.
    MainWindowMedia controls(form);
    MprisService media(controls);
    SdlLoop loop(form, host.clock, host.window, boxes, media);
    runmainloop(loop);
}

// The main window from its building to its end; 1 when it could not be built
// (the archives are missing or damaged), after saying why.
int runmainwindow(DesktopHost& host, const CommandLine& commandline, FltkMessageBoxes& boxes)
{
    MainWindow form(host.services(commandline));
    try {
        form.buildcover();
    } catch (const std::exception& e) {
        startupmessage(boxes, e.what());
        return 1;
    }
    try {
        if (!quitsignal()) present(form, host, boxes);
    } catch (const std::exception& e) {
        // The fonts are first read as the main screen is made, after the
        // setup dialog: its choices are stored before the message.
        form.shutdown();
        startupmessage(boxes, e.what());
        return 1;
    }
    form.shutdown();
    return 0;
}

// The disk on the desktop; 1 when the window or the text layer could not be
// made, after saying why.
int showondesktop(const CommandLine& commandline, EmptyComposeTable& composetable, FltkMessageBoxes& boxes)
{
    try {
        DesktopHost host(boxes);
        composetable.restore();
        return runmainwindow(host, commandline, boxes);
    } catch (const std::exception& e) {
        startupmessage(boxes, e.what());
        return 1;
    }
}

int statusorsignal(int status) { return quitsignal() ? 128 + quitsignal() : status; }

} // namespace

int rundisk(int argc, char** argv)
{
    // Help, the version and a bad command line are answered before anything
    // starts: no window, no dialog, no sound, no settings read or stored.
    const CommandLine commandline = parsecommandline(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> status = answercommandline(commandline, std::cout, std::cerr)) return *status;
    catchquitsignals();
    sethints();
    EmptyComposeTable composetable;
    // A disk nobody can see is no use.
    if (std::string problem; !startvideo(problem)) {
        std::fprintf(stderr, "mirvo2: %s\n", problem.c_str());
        return statusorsignal(1);
    }
    surfaceinmemory();
    FltkMessageBoxes boxes;
    const int status = showondesktop(commandline, composetable, boxes);
    boxes.closeall();
    SDL_Quit();
    return statusorsignal(status);
}

} // namespace mirvo
