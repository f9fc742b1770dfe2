/*
 * Plays the mixer through SDL's default audio device, and provides SdlAudioDevice, which keeps
 * SDL's audio subsystem running around an OutputDevice. open asks SDL for the mixer's format,
 * registers an event watch and unpauses the device. SDL's callback then renders into the buffer
 * SDL hands it, timed by a CallbackProbe when MIRVO2_AUDIOPROBE is set. A loss is either the
 * removal event for this device or the device found stopped when polled.
 */
#include "platform/audio_sdl.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace mirvo {

namespace {

// Frames a callback asks for: 23 ms at 44100 Hz.
constexpr Uint16 bufferframes = 1024;

class SdlOutputPort : public OutputPort {
public:
    SdlOutputPort() : probing(std::getenv("MIRVO2_AUDIOPROBE") != nullptr) {}

    bool open(MixerDevice& mixer) override
    {
        this->mixer = &mixer;
        SDL_AudioSpec want{};
        want.freq = mixer.rate();
        // One-byte samples are requested as unsigned 8-bit, anything else as signed 16-bit in the
        // system's byte order.
        want.format = mixer.bytespersample() == 1 ? AUDIO_U8 : AUDIO_S16SYS;
        want.channels = Uint8(mixer.channels());
        want.samples = bufferframes;
        want.callback = callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // At 44100 Hz the buffer lasts 1024 / 44100 ≈ 23.2 ms, so a gap over about 34.8 ms counts
        // as late.
        probe.reset(double(bufferframes) / mixer.rate());
        raised = false; // before the device's thread exists
        // No changes allowed: SDL converts to what the hardware takes.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // SDL returns 0 when no device can be opened.
        if (id == 0) return false;
        gone = false;
        // Set before the watch is added, so removed can match this device's events.
        output = id;
        SDL_AddEventWatch(removed, this);
        // Unpausing starts the callbacks.
        SDL_PauseAudioDevice(id, 0);
        return true;
    }

    void close() override
    {
        // Closing waits for a running callback, so the mixer is idle afterwards.
        SDL_DelEventWatch(removed, this);
        // exchange clears the id first, so removed and lost stop matching a device that is
        // closing.
        SDL_CloseAudioDevice(output.exchange(0));
        if (probing && probe.callbacks() > 0)
            std::fprintf(stderr,
                         "mirvo2: audio probe: %lld callbacks of %.1f ms, %lld late (gap over 1.5 buffers), "
                         "longest gap %.1f ms, longest callback %.3f ms\n",
                         (long long)probe.callbacks(), probe.bufferseconds() * 1000, (long long)probe.late(),
                         probe.worstgap() * 1000, probe.worstcost() * 1000);
    }

    bool lost() override
    {
        const SDL_AudioDeviceID id = output;
        // Polling catches a device that has stopped without a removal event.
        return gone || (id != 0 && SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED);
    }

    void onloss(std::function<void()> notify) override { notifyloss = std::move(notify); }

private:
    static void callback(void* self, Uint8* stream, int length)
    {
        auto* port = static_cast<SdlOutputPort*>(self);
        if (!port->raised) {
            raiseaudiothread();
            port->raised = true;
        }
        if (!port->probing) {
            // SDL gives the length in bytes: 4096 bytes with 4-byte frames are 1024 frames.
            port->mixer->render(stream, length / port->mixer->framebytes());
            return;
        }
        const auto start = CallbackProbe::Clock::now();
        port->probe.callback(start);
        port->mixer->render(stream, length / port->mixer->framebytes());
        port->probe.finished(CallbackProbe::Clock::now() - start);
    }

    // SDL reports a lost device as an event, from the thread that noticed.
    static int removed(void* self, SDL_Event* event)
    {
        auto* port = static_cast<SdlOutputPort*>(self);
        // Only the removal of this playback device counts; capture devices and other outputs are
        // ignored.
        if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture && port->output != 0 &&
            event->adevice.which == port->output) {
            port->gone = true;
            if (port->notifyloss) port->notifyloss();
        }
        return 1;
    }

    MixerDevice* mixer = nullptr;
    // Atomic because removed reads it on whichever thread reports the event.
    std::atomic<SDL_AudioDeviceID> output{0};
    std::atomic<bool> gone{false};
    std::function<void()> notifyloss;
    const bool probing;
    bool raised = false; // the callback's thread asked for its priority; each open has a thread of its own
    CallbackProbe probe; // touched by the callback only while the device is open
};

} // namespace

std::unique_ptr<OutputPort> makesdlport() { return std::make_unique<SdlOutputPort>(); }

SdlAudioDevice::SdlAudioDevice() : OutputDevice(makesdlport()) {}

SdlAudioDevice::~SdlAudioDevice() { free(); }

bool SdlAudioDevice::init(int device, int32_t freq, uint32_t flags)
{
    // Refuses a second init before it starts the subsystem a second time.
    if (initialised()) return false;
    // The no-sound device never touches SDL's audio.
    if (device != nosounddevice) {
        if (freq <= 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        audioinitialised = true;
    }
    if (OutputDevice::init(device, freq, flags)) return true;
    // free also quits the subsystem that was just started.
    free();
    return false;
}

void SdlAudioDevice::free()
{
    OutputDevice::free();
    if (audioinitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioinitialised = false;
}

} // namespace mirvo
