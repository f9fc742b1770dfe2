#include "platform/sdlapp.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
void tmark(const char* w){ if(!getenv("MIRVO_TIMING"))return; timespec t; clock_gettime(CLOCK_REALTIME,&t); fprintf(stderr,"T %ld.%09ld %s\n",(long)t.tv_sec,t.tv_nsec,w);}
#include <exception>
#include <filesystem>
#include <string>

#include "mirvo2share/clock.h"
#include "mirvo2/mirvo2gui.h"
#include "mirvo2setup/settingsfile.h"
#include "platform/audio_sdl.h"
#include "platform/sdlwindow.h"
#include "platform/setupdialog_fltk.h"
#include "platform/text_freetype.h"

namespace {

constexpr uint32_t tickinterval = 20;

class SdlClock : public Clock {
public:
    uint32_t now() override { return SDL_GetTicks(); }
};

// The archives are looked for in the working directory, next to the program,
// then in the data folder of the prefix the program is installed in.
std::vector<std::string> archivefolders()
{
    std::vector<std::string> folders{""};
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return folders;
    folders.push_back(self.parent_path().string());
    folders.push_back((self.parent_path() / MIRVO_DATA_FROM_BIN).lexically_normal().string());
    return folders;
}

uint8_t mousebutton(uint8_t sdlbutton)
{
    switch (sdlbutton) {
    case SDL_BUTTON_RIGHT: return mbright;
    case SDL_BUTTON_MIDDLE: return mbmiddle;
    default: return mbleft;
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
    default: return 0;
    }
}

void dispatch(TForm1& form, SdlWindow& window, const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: form.close(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) form.close();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) form.FormPaint(window.clientrect());
        break;
    case SDL_MOUSEBUTTONDOWN: form.FormMouseDown(mousebutton(e.button.button), e.button.x, e.button.y); break;
    case SDL_MOUSEBUTTONUP: form.FormMouseUp(mousebutton(e.button.button), e.button.x, e.button.y); break;
    case SDL_MOUSEMOTION: form.FormMouseMove(e.motion.x, e.motion.y); break;
    case SDL_MOUSEWHEEL: {
        // One call a notch: away from the user is up.
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        for (int i = 0; i < notches; ++i) form.FormMouseWheelUp();
        for (int i = 0; i > notches; --i) form.FormMouseWheelDown();
        break;
    }
    case SDL_KEYDOWN:
        if (uint16_t key = virtualkey(e.key.keysym.sym)) form.FormKeyDown(key);
        break;
    case SDL_KEYUP:
        if (uint16_t key = virtualkey(e.key.keysym.sym)) form.FormKeyUp(key);
        break;
    }
}

// Ticks come every 20 ms between events and never interleave with them; in
// between the loop sleeps until the next tick is due or an event arrives.
void runloop(TForm1& form, SdlWindow& window)
{
    uint32_t lasttick = SDL_GetTicks();
    while (!form.closed) {
        const uint32_t sincetick = SDL_GetTicks() - lasttick;
        if (sincetick >= tickinterval) {
            lasttick = SDL_GetTicks();
            form.DXTimer1Timer();
            continue;
        }
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, int(tickinterval - sincetick))) continue;
        dispatch(form, window, e);
        while (!form.closed && SDL_PollEvent(&e)) dispatch(form, window, e);
    }
}

} // namespace

int runmirvo2(int argc, char** argv)
{
    tmark("main");
    // The window surface is plain memory shared with the display server; a GL
    // renderer behind it would upload and redraw the whole window every tick.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "mirvo2: no display available: %s\n", SDL_GetError());
        return 1;
    }
    // Without a desktop SDL falls back to drawing nowhere; a disk nobody can
    // see is no use, unless that driver was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "mirvo2: no display available (neither DISPLAY nor WAYLAND_DISPLAY leads to one)\n");
        SDL_Quit();
        return 1;
    }
    tmark("sdlinit");
    SdlClock clock;
    SdlAudioDevice sound;
    SettingsFile settingsfile;
    FltkSetupDialog setupdialog;
    int status = 0;
    try {
        FreeTypeTextRenderer text;
        tmark("freetype");
        SdlWindow window("Mirvo ][", 640, 465);
        tmark("window");
        tservices services;
        services.window = &window;
        services.clock = &clock;
        services.audio = &sound;
        services.text = &text;
        services.settingsfile = &settingsfile;
        services.setupdialog = &setupdialog;
        for (int i = 1; i < argc; ++i) services.args.push_back(argv[i]);
        services.datafolders = archivefolders();
        TForm1 form(services);
        try {
            form.FormCreate();
            tmark("formcreate");
        } catch (const std::exception& e) {
            // Nothing can be shown without the archives: say why and end.
            std::fprintf(stderr, "mirvo2: %s\n", e.what());
            window.showmessage(e.what());
            status = 1;
        }
        if (status == 0) {
            window.show();
            tmark("show");
            runloop(form, window);
            form.FormDestroy();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirvo2: %s\n", e.what());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Mirvo ][", e.what(), nullptr);
        status = 1;
    }
    SDL_Quit();
    return status;
}
