#pragma once
#include <cstdint>
#include <string>

namespace mirvo {

// The audio output the music player drives: output set-up, master volume,
// looping modules and one-shot samples loaded straight from a byte range of
// a file (offsets are 64-bit: an archive may be larger than 2 GB). Handles
// are non-zero; 0 means failure, also for bytes the device cannot decode.
class AudioDevice {
public:
    static constexpr int defaultdevice = -1;
    static constexpr int nosounddevice = -2; // every operation works, silently
    static constexpr uint32_t flag8bits = 1;
    static constexpr uint32_t flagmono = 2;
    static constexpr uint32_t flagloop = 4;

    virtual ~AudioDevice() = default;
    virtual bool init(int device, int32_t freq, uint32_t flags) = 0;
    virtual void free() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Holds the output, or lets it go on, keeping its place. A device that
    // can fades the sound out and in over a few milliseconds, so that the
    // cut does not click; this one stops and starts.
    virtual void pause(bool on) { on ? stop() : start(); }
    virtual void setvolume(int32_t volume) = 0; // master volume 0..100
    virtual int32_t getvolume() = 0;
    virtual uint32_t musicload(const std::string& file, int64_t offset, int32_t length, uint32_t flags) = 0;
    virtual void musicplay(uint32_t module) = 0;
    virtual void musicfree(uint32_t module) = 0;
    virtual uint32_t sampleload(const std::string& file, int64_t offset, int32_t length, int32_t maxplaybacks,
                                uint32_t flags) = 0;
    virtual void sampleplay(uint32_t sample) = 0;
    virtual void samplestop(uint32_t sample) = 0;
    virtual void samplefree(uint32_t sample) = 0;
};

} // namespace mirvo
