#pragma once
#include <SDL.h>

#include "platform/audio_mixer.h"

// The audio output on SDL's audio device: the mixer renders in SDL's audio
// callback. SDL converts whatever rate or format the hardware refuses, so the
// mixer always sees the format asked for. Device −2 opens nothing and every
// operation still works, silently.
class SdlAudioDevice : public MixerDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;

    bool init(int device, int32_t freq, uint32_t flags) override;
    void free() override;

private:
    static void callback(void* self, Uint8* stream, int length);
    SDL_AudioDeviceID output = 0;
};
