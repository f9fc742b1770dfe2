#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "music/audiodevice.h"
#include "portable/audio_limiter.h"
#include "portable/prioritymutex.h"

namespace openmpt {
class module;
}

namespace mirvo {

// The audio output without a device: modules through libopenmpt, samples
// through our own wave decoder (any number of overlapping playbacks) and the
// master volume, mixed into memory in the output format asked for at init
// (4,000 to 192,000 Hz; unsigned 8-bit or signed 16-bit native endian, mono
// or interleaved stereo). A module or sample that cannot be decoded, for
// whatever reason, gives handle 0. The SDL device calls render() from its
// audio thread; tests and the scenario runner call it directly.
//
// Loading and decoding happen outside the lock; the calling thread holds it
// only to swap pointers and flags, so render() never waits for a decoder.
// The sum goes through the master volume, then a limiter, so that
// overlapping sounds never clip.
class MixerDevice : public AudioDevice {
public:
    MixerDevice();
    ~MixerDevice() override;

    bool init(int device, int32_t freq, uint32_t flags) override;
    void free() override;
    void start() override;
    void stop() override;
    // Fades out over pauserampseconds, then holds the modules where the fade
    // ended; fades in from there (or from where a fade out had come to).
    void pause(bool on) override;
    void setvolume(int32_t volume) override;
    int32_t getvolume() override;
    uint32_t musicload(const std::string& file, int64_t offset, int32_t length, uint32_t flags) override;
    void musicplay(uint32_t module) override;
    void musicfree(uint32_t module) override;
    uint32_t sampleload(const std::string& file, int64_t offset, int32_t length, int32_t maxplaybacks,
                        uint32_t flags) override;
    void sampleplay(uint32_t sample) override;
    void samplestop(uint32_t sample) override;
    void samplefree(uint32_t sample) override;

    // Fills `frames` frames of output; silence when not initialised or stopped.
    // Any number of frames at a time: libopenmpt's output depends on the
    // sizes it is read in, so each module is read in whole chunks of its own
    // and what a call leaves of a chunk starts the next call. The music is
    // then the same, sample for sample, however the output splits its
    // requests, and only the module is made ahead: samples, the volume, a
    // pause and the limiter act on the very frame asked for, so a press is
    // in the next frames rendered.
    void render(uint8_t* buffer, int frames);

    bool initialised() const { return ready; }
    int32_t rate() const { return freq; }
    int channels() const { return outchannels; }
    int bytespersample() const { return eightbit ? 1 : 2; }
    int framebytes() const { return outchannels * bytespersample(); }

    // Render works in chunks of this many frames, so it never allocates; a
    // module is read this many frames at a time.
    static constexpr int chunkframes = 1024;

    // Volume changes glide over this time, so that fades and the slider never click.
    static constexpr double volumerampseconds = 0.005;
    // A pause fades out and in over this time: cut at once, the sound
    // clicked (a step of 500 to 700 of 32767).
    static constexpr double pauserampseconds = 0.005;
    // The frames of a pause's fade: the last frame of a fade out is silent,
    // the last of a fade in at full level.
    int pauseframes() const { return std::max(1, int(pauserampseconds * freq)); }

private:
    struct Module {
        std::unique_ptr<openmpt::module> decoder;
        bool playing = false;
        std::vector<float> ahead; // the last whole chunk read
        int aheadframes = 0;      // the frames it holds (fewer at a module's end)
        int left = 0;             // frames at its end not yet mixed
        bool ended = false;       // the decoder has delivered its last frame
    };
    struct Sample {
        std::vector<float> frames; // output rate and channel count, -1..1
        int32_t maxplaybacks = 1;
    };
    struct Playback {
        const Sample* sample = nullptr; // samplefree ends the playbacks before the sample goes
        uint32_t handle = 0;
        size_t position = 0; // in floats
    };

    void mixmodules(float* mix, int frames);
    // Reads `frames` frames of the module into out, in whole chunks; fewer
    // once a module without looping has ended.
    int readmodule(Module& module, float* out, int frames);
    void mixsamples(float* mix, int frames);
    void applyvolume(float* mix, int frames);
    void applypause(float* mix, int frames);
    void writeoutput(const float* mix, uint8_t* buffer, int frames);
    // Stores a loaded module or sample under a new handle. The lock is taken
    // only for the insertion, after the decoding: the audio callback never
    // waits for a decoding.
    template <class T> uint32_t keep(std::map<uint32_t, std::unique_ptr<T>>& table, std::unique_ptr<T> item)
    {
        std::lock_guard guard(lock);
        // Loaded on another thread while the output was freed: not kept.
        if (!ready) return 0;
        lasthandle = lasthandle == UINT32_MAX ? 1 : lasthandle + 1;
        table[lasthandle] = std::move(item);
        return lasthandle;
    }

    PriorityMutex lock; // held by render(), and by the other operations only for swaps
    bool ready = false;
    bool running = false;
    int32_t freq = 44100;
    int outchannels = 2;
    bool eightbit = false;
    int32_t volume = 100;
    float gain = 1;       // applied now
    float targetgain = 1; // where the ramp goes
    bool pausing = false; // fading out towards a pause
    int pauselevel = 0;   // of pauseframes(): where a pause's fade stands, full when none runs
    Limiter limiter;
    uint32_t lasthandle = 0;
    std::map<uint32_t, std::unique_ptr<Module>> modules;
    std::map<uint32_t, std::unique_ptr<Sample>> samples;
    std::vector<Playback> playbacks;
    std::vector<float> mixbuffer;
    std::vector<float> modulebuffer;
};

} // namespace mirvo
