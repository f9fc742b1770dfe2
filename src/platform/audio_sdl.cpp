#include "platform/audio_sdl.h"

SdlAudioDevice::~SdlAudioDevice() { free(); }

bool SdlAudioDevice::init(int device, int32_t freq, uint32_t flags)
{
    if (initialised()) return false;
    if (device == nosounddevice) return MixerDevice::init(device, freq, flags);
    if (freq <= 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (!MixerDevice::init(device, freq, flags)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = freq;
    want.format = (flags & flag8bits) ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = (flags & flagmono) ? 1 : 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the hardware takes.
    output = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output == 0) {
        MixerDevice::free();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(output, 0);
    return true;
}

void SdlAudioDevice::free()
{
    if (output != 0) {
        // Closing waits for a running callback, so the mixer is idle afterwards.
        SDL_CloseAudioDevice(output);
        output = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerDevice::free();
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->render(stream, length / device->framebytes());
}
