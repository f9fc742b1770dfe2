#include "platform/videostart.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/quitsignals.h"

namespace mirvo {

namespace {

using namespace std::chrono_literals;

// An X server resets itself when its last client leaves, and connections
// that come during the reset are refused: a disk started right after the
// previous one ended (the display's only client) found no display now and
// then, and SDL fell back to a driver that draws nowhere. The display is
// tried again for a while before the program gives up on it.
constexpr auto patience = 3s;
constexpr auto retryinterval = 20ms;

int initvideo() { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

const char* variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

// The drivers of the displays the environment names, X11 first as SDL orders
// them. Only these are tried: a driver for a display nobody named cannot show
// the disk, and trying it again and again filled stderr with its library's
// complaints (136 lines of Wayland's "XDG_RUNTIME_DIR is invalid" under su),
// and drivers that draw nowhere would start without a word.
std::string nameddrivers()
{
    std::string drivers;
    if (variable("DISPLAY")) drivers = "x11";
    if (variable("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

// Why the driver cannot show anything, as SDL says it.
std::string drivererror(const char* driver)
{
    if (SDL_VideoInit(driver) == 0) {
        SDL_VideoQuit();
        return "it opens now";
    }
    return SDL_GetError();
}

std::string why()
{
    if (const char* asked = variable("SDL_VIDEODRIVER"))
        return std::string("the video driver \"") + asked + "\" (SDL_VIDEODRIVER) does not start: " + SDL_GetError();
    const char* x11 = variable("DISPLAY");
    const char* wayland = variable("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string text;
    if (x11) text = std::string("cannot open the display \"") + x11 + "\" (DISPLAY): the video layer reported \"" +
                    drivererror("x11") + "\"";
    if (wayland)
        text += std::string(x11 ? "; " : "") + "cannot open the display \"" + wayland +
                "\" (WAYLAND_DISPLAY): the video layer reported \"" + drivererror("wayland") + "\"";
    return text;
}

} // namespace

bool startvideo(std::string& problem)
{
    if (!variable("SDL_VIDEODRIVER")) {
        const std::string drivers = nameddrivers();
        if (drivers.empty()) {
            problem = why();
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (initvideo() == 0) return true;
        if (quitsignal() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(retryinterval);
    }
    problem = why();
    SDL_Quit();
    return false;
}

} // namespace mirvo
