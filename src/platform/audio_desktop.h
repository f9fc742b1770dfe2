#pragma once
#include "platform/audio_output.h"

namespace mirvo {

// The disk's sound output: straight on the desktop's sound server when one
// answers (libpulse, see audio_pulse.h), else SDL's audio on whatever SDL
// finds (ALSA, a PipeWire without its PulseAudio service). An SDL driver named
// in SDL_AUDIODRIVER asks for SDL's output, so the tests' dummy driver stays
// silent. The choice is made when the output is first opened and kept for
// the run: a server that restarts is waited for, not replaced. Device −2
// opens nothing and every operation still works, silently.
class DesktopAudioDevice : public OutputDevice {
public:
    DesktopAudioDevice();
    ~DesktopAudioDevice() override;

    bool init(int device, int32_t freq, uint32_t flags) override;
    void free() override;
};

} // namespace mirvo
