#include "platform/sdlapp.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "mainwindow/mainwindow.h"
#include "setup/commandline.h"
#include "setup/settingsfile.h"
#include "platform/audio_sdl.h"
#include "platform/mainloop.h"
#include "platform/messagebox_fltk.h"
#include "platform/quitsignals.h"
#include "platform/sdldisplay.h"
#include "platform/sdlevents.h"
#include "platform/sdlwindow.h"
#include "platform/setupdialog_fltk.h"
#include "platform/fontconfigfaces.h"
#include "platform/text_freetype.h"
#include "platform/videostart.h"
#include "platform/x11present.h"
#include "platform/x11wait.h"

namespace mirvo {

namespace {

class SdlClock : public Clock {
public:
    uint32_t now() override { return SDL_GetTicks(); }
};

// The archives are looked for in the working directory, next to the program,
// then in the data folder of the prefix the program is installed in. A disk
// chosen with --disk, else with MIRVO2_DISK, is looked for in its folder
// only, so that a disk half there is an error rather than a mix with the
// stock disk.
std::vector<std::string> archivefolders(const std::optional<std::string>& disk)
{
    if (disk) return {*disk};
    if (const char* chosen = std::getenv("MIRVO2_DISK"); chosen && *chosen) return {chosen};
    std::vector<std::string> folders{""};
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return folders;
    folders.push_back(self.parent_path().string());
    folders.push_back((self.parent_path() / MIRVO_DATA_FROM_BIN).lexically_normal().string());
    return folders;
}

// The setup dialog, closed from outside as if cancelled when SIGINT or SIGTERM
// comes: its own loop knows nothing of them.
class QuittableSetupDialog : public SetupDialog {
public:
    bool showmodal(Settings& s) override
    {
        if (quitsignal()) return false;
        Fl::add_timeout(checkinterval, check);
        const bool confirmed = dialog.showmodal(s);
        Fl::remove_timeout(check);
        return confirmed;
    }

private:
    static constexpr double checkinterval = 0.05;
    static void check(void*)
    {
        if (!quitsignal()) {
            Fl::repeat_timeout(checkinterval, check);
            return;
        }
        while (Fl_Window* window = Fl::first_window()) window->hide();
    }

    FltkSetupDialog dialog;
};

// The disk takes no text input, yet the input method SDL opens at start reads
// the whole compose table first: a fifth of the time to the first frame. It
// reads an empty one instead; the variable is put back once start-up no
// longer runs two threads, before a dialog could open an input method.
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
    SdlLoop(MainWindow& form, Clock& clock, SdlWindow& window, FltkMessageBoxes& boxes)
        : FormLoop(form, clock), window(window), waiter(window.sdlwindow()), boxes(boxes)
    {
    }

    void dispatchwaiting() override
    {
        boxes.pump();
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
};

// For tests of the start: MIRVO2_FIRSTFRAME=1 ends the program once the
// first frame is on screen, with status 0.
bool firstframeonly()
{
    const char* value = std::getenv("MIRVO2_FIRSTFRAME");
    return value && std::string(value) == "1";
}

// A message before the disk could start: on stderr, and in a box that ends
// the program when dismissed, or at once when SIGINT or SIGTERM comes.
void startupmessage(FltkMessageBoxes& boxes, const std::string& text)
{
    std::fprintf(stderr, "mirvo2: %s\n", text.c_str());
    if (quitsignal()) return;
    boxes.setowner(nullptr);
    boxes.show(text);
    while (boxes.open() && !quitsignal()) boxes.wait(0.05);
    boxes.closeall();
}

} // namespace

int rundisk(int argc, char** argv)
{
    // Help, the version and a bad command line are answered before anything
    // starts: no window, no dialog, no sound, no settings read or stored.
    const CommandLine commandline = parsecommandline(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> status = answercommandline(commandline, std::cout, std::cerr)) return *status;
    // SDL would turn the signals into a close request, which the cover, the
    // transitions and the setup dialog refuse.
    catchquitsignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is plain memory shared with the display server; a GL
    // renderer behind it would upload and redraw the whole window every tick.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The press that activates the window is a press like any other: SETUP,
    // EXIT, a list entry or a drag act on the first one.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The environment changes only while one thread runs: the font thread reads it.
    EmptyComposeTable composetable;
    // Reading the font set-up takes about as long as starting the video and
    // opening the window: the two run side by side.
    std::future<std::unique_ptr<FreeTypeTextRenderer>> fonts =
        std::async(std::launch::async, [] { return std::make_unique<FreeTypeTextRenderer>(fontconfigfaces()); });
    // A disk nobody can see is no use.
    if (std::string problem; !startvideo(problem)) {
        std::fprintf(stderr, "mirvo2: %s\n", problem.c_str());
        return quitsignal() ? 128 + quitsignal() : 1;
    }
    SdlClock clock;
    SdlAudioDevice sound;
    SettingsFile settingsfile;
    QuittableSetupDialog setupdialog;
    FltkMessageBoxes boxes;
    int status = 0;
    try {
        SdlWindow window("Mirvo ][", framewidth, windowheight);
        window.setpresenter(x11presenter(window.sdlwindow()));
        // Left before the window goes, on every way out of this block.
        SdlDisplay display(window, modeswitchasked());
        // Throws, as the renderer's constructor does, when "Arial" is missing.
        const std::unique_ptr<FreeTypeTextRenderer> text = fonts.get();
        composetable.restore();
        Services services;
        services.window = &window;
        services.display = &display;
        services.messagebox = &boxes;
        boxes.setowner(window.sdlwindow());
        services.clock = &clock;
        services.audio = &sound;
        services.text = text.get();
        services.settingsfile = &settingsfile;
        services.setupdialog = &setupdialog;
        services.args = commandline.switches;
        services.datafolders = archivefolders(commandline.disk);
        services.windowscale = commandline.scale;
        MainWindow form(services);
        try {
            form.build();
        } catch (const std::exception& e) {
            // Nothing can be shown without the archives: say why and end.
            startupmessage(boxes, e.what());
            status = 1;
        }
        if (status == 0) {
            if (!quitsignal()) {
                // The window is painted at once, not at its first expose, and
                // the cover is on screen before the sound device is opened,
                // which can take a good part of a second.
                window.show();
                form.paint(window.clientrect());
                form.followpointer();
                if (!firstframeonly()) {
                    form.startmusic();
                    SdlLoop loop(form, clock, window, boxes);
                    runmainloop(loop);
                }
            }
            form.shutdown();
        }
    } catch (const std::exception& e) {
        startupmessage(boxes, e.what());
        status = 1;
    }
    boxes.closeall();
    SDL_Quit();
    return quitsignal() ? 128 + quitsignal() : status;
}

} // namespace mirvo
