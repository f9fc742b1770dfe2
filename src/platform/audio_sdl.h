#pragma once
#include "platform/audio_output.h"

namespace mirvo {

// The audio output on SDL's default audio device: the mixer renders in SDL's
// audio callback. SDL converts whatever rate or format the hardware refuses,
// so the mixer always sees the format asked for. Device −2 opens nothing and
// every operation still works, silently. A device that goes away is replaced
// by the default one (see OutputDevice).
//
// With MIRVO2_AUDIOPROBE set in the environment, every callback is timed and
// the count of late ones is written to stderr when the device closes.
// The SDL output alone, on SDL's audio subsystem, which its user starts.
std::unique_ptr<OutputPort> makesdlport();

class SdlAudioDevice : public OutputDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    bool init(int device, int32_t freq, uint32_t flags) override;
    void free() override;

private:
    bool audioinitialised = false;
};

} // namespace mirvo
