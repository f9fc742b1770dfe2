#include "platform/audio_desktop.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/audio_pulse.h"
#include "platform/audio_sdl.h"

namespace mirvo {

namespace {

// A lost output is looked for this often, and a missing one tried again this
// often: a server that restarts is back in use within a few tenths of a
// second, and a failed attempt costs next to nothing.
constexpr OutputTiming desktoptiming{std::chrono::milliseconds(250), std::chrono::milliseconds(250)};

} // namespace

class ServerFirstPort : public OutputPort {
public:
    ServerFirstPort() : server(makepulseport()), sdl(makesdlport()) {}
    ~ServerFirstPort() override { forget(); }

    bool open(MixerDevice& mixer) override
    {
        if (!chosen) {
            if (std::getenv("SDL_AUDIODRIVER") == nullptr && server->open(mixer)) {
                chosen = server.get();
                return true;
            }
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            sdlstarted = true;
            chosen = sdl.get();
        }
        return chosen->open(mixer);
    }
    void close() override
    {
        if (chosen) chosen->close();
    }
    bool lost() override { return chosen && chosen->lost(); }
    void onloss(std::function<void()> notify) override
    {
        server->onloss(notify);
        sdl->onloss(notify);
    }

    // After the output is closed for good: the next open chooses again.
    void forget()
    {
        chosen = nullptr;
        if (sdlstarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlstarted = false;
    }

private:
    std::unique_ptr<OutputPort> server, sdl;
    OutputPort* chosen = nullptr;
    bool sdlstarted = false;
};

DesktopAudioDevice::DesktopAudioDevice() : OutputDevice(std::make_unique<ServerFirstPort>(), desktoptiming) {}

DesktopAudioDevice::~DesktopAudioDevice() { free(); }

bool DesktopAudioDevice::init(int device, int32_t freq, uint32_t flags)
{
    if (freq <= 0) return false;
    if (OutputDevice::init(device, freq, flags)) return true;
    free();
    return false;
}

void DesktopAudioDevice::free()
{
    OutputDevice::free();
    static_cast<ServerFirstPort&>(outputport()).forget();
}

} // namespace mirvo
