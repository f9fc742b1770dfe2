#include "music/wave.h"

#include <algorithm>
#include <cstring>

namespace mirvo {

namespace {

uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

bool isid(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// What the "fmt " chunk says, once checked.
struct WaveFormat {
    int channels = 0;
    int bytespersample = 0;
    int32_t rate = 0;
    int framebytes() const { return channels * bytespersample; }
};

std::optional<WaveFormat> readformat(const uint8_t* p, uint64_t size)
{
    if (size < 16) return std::nullopt;
    const uint32_t tag = get16(p), channels = get16(p + 2), rate = get32(p + 4), align = get16(p + 12),
                   bits = get16(p + 14);
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return std::nullopt;
    if (rate < uint32_t(minwaverate) || rate > uint32_t(maxwaverate)) return std::nullopt;
    WaveFormat format{int(channels), int(bits / 8), int32_t(rate)};
    // Padded frames would be read at the wrong places.
    if (align != uint32_t(format.framebytes())) return std::nullopt;
    return format;
}

// One sample of the input as -1..1: 8-bit data is unsigned, 16-bit signed.
float sampleat(const uint8_t* data, const WaveFormat& f, size_t frame, int channel)
{
    const uint8_t* p = data + frame * size_t(f.framebytes()) + size_t(channel * f.bytespersample);
    if (f.bytespersample == 1) return float(int(*p) - 128) / 128.0f;
    return float(int16_t(get16(p))) / 32768.0f;
}

// The input frame's value on an output channel: mono goes to both sides,
// stereo to mono is the mean of the two.
float channelvalue(const uint8_t* data, const WaveFormat& f, size_t frame, int channel, int channels)
{
    if (f.channels == channels) return sampleat(data, f, frame, channel);
    if (f.channels == 1) return sampleat(data, f, frame, 0);
    return 0.5f * (sampleat(data, f, frame, 0) + sampleat(data, f, frame, 1));
}

// Linear interpolation from the input rate to `rate`.
std::vector<float> convert(const uint8_t* data, size_t frames, const WaveFormat& f, int32_t rate, int channels)
{
    const uint64_t outframes = (uint64_t(frames) * uint64_t(rate) + uint64_t(f.rate) - 1) / uint64_t(f.rate);
    std::vector<float> out(size_t(outframes) * size_t(channels));
    size_t source = 0;   // input frame at or before the output frame
    uint32_t phase = 0;  // how far past `source`, in 1/rate steps of an input frame
    float* o = out.data();
    for (uint64_t j = 0; j < outframes; ++j) {
        const size_t next = source + 1 < frames ? source + 1 : source;
        const float t = float(phase) / float(rate);
        for (int c = 0; c < channels; ++c) {
            const float a = channelvalue(data, f, source, c, channels);
            const float b = channelvalue(data, f, next, c, channels);
            *o++ = a + (b - a) * t;
        }
        phase += uint32_t(f.rate);
        while (phase >= uint32_t(rate)) {
            phase -= uint32_t(rate);
            ++source;
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<float>> decodewave(std::span<const uint8_t> bytes, int32_t rate, int channels)
{
    if (rate < minwaverate || rate > maxwaverate || (channels != 1 && channels != 2)) return std::nullopt;
    if (bytes.size() < 12 || !isid(bytes.data(), "RIFF") || !isid(bytes.data() + 8, "WAVE")) return std::nullopt;
    // The RIFF size is not trusted: chunks are walked up to the input's end.
    std::optional<WaveFormat> format;
    uint64_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint64_t size = get32(chunk + 4);
        const uint64_t available = bytes.size() - pos - 8;
        if (isid(chunk, "fmt ")) {
            if (format || size > available) return std::nullopt;
            format = readformat(chunk + 8, size);
            if (!format) return std::nullopt;
        } else if (isid(chunk, "data")) {
            if (!format) return std::nullopt;
            const size_t frames = size_t(std::min(size, available) / uint64_t(format->framebytes()));
            if (frames > size_t(maxwaveseconds) * size_t(format->rate)) return std::nullopt;
            if (frames == 0) return std::vector<float>();
            return convert(chunk + 8, frames, *format, rate, channels);
        }
        pos += 8 + size + (size & 1); // chunks are padded to an even length
        if (pos > bytes.size()) break;
    }
    return std::nullopt;
}

} // namespace mirvo
