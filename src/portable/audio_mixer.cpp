#include "portable/audio_mixer.h"

#include <algorithm>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <ostream>
#include <streambuf>

#include "music/wave.h"
#include "archives/archive.h"

namespace mirvo {

namespace {

// The bytes [offset, offset + length) of a regular file; empty when they
// cannot all be read. Throws ArchiveError when the file cannot be opened.
std::vector<uint8_t> readrange(const std::string& file, int64_t offset, int32_t length)
{
    const ArchiveFile in(file);
    if (offset < 0 || length <= 0 || offset > in.size() - length) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (in.readat(offset, bytes.data(), bytes.size()) != bytes.size()) return {};
    return bytes;
}

// libopenmpt reports loader warnings to a log stream; the disk shows none.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};
NullBuffer nullbuffer;
std::ostream nolog(&nullbuffer);

} // namespace

MixerDevice::MixerDevice() = default;
MixerDevice::~MixerDevice() = default;

bool MixerDevice::init(int /*device*/, int32_t rate, uint32_t flags)
{
    std::lock_guard guard(lock);
    // Rates a sample may have are the rates the output may have: converting
    // between them stays bounded.
    if (ready || rate < minwaverate || rate > maxwaverate) return false;
    freq = rate;
    outchannels = (flags & flagmono) ? 1 : 2;
    eightbit = (flags & flag8bits) != 0;
    mixbuffer.assign(size_t(chunkframes) * size_t(outchannels), 0.0f);
    modulebuffer.assign(mixbuffer.size(), 0.0f);
    playbacks.reserve(64);
    volume = 100;
    gain = targetgain = 1;
    limiter = Limiter(rate);
    ready = true;
    running = true;
    pausing = false;
    pauselevel = pauseframes();
    return true;
}

void MixerDevice::free()
{
    std::map<uint32_t, std::unique_ptr<Module>> oldmodules;
    std::map<uint32_t, std::unique_ptr<Sample>> oldsamples;
    {
        std::lock_guard guard(lock);
        ready = false;
        running = false;
        playbacks.clear();
        oldmodules.swap(modules);
        oldsamples.swap(samples);
    }
}

void MixerDevice::start()
{
    std::lock_guard guard(lock);
    running = ready;
    pausing = false;
    pauselevel = pauseframes();
}

void MixerDevice::stop()
{
    std::lock_guard guard(lock);
    running = false;
    pausing = false;
    pauselevel = pauseframes();
}

void MixerDevice::pause(bool on)
{
    std::lock_guard guard(lock);
    if (!ready) return;
    if (on) {
        // A fade in that has not begun yet is no sound to fade.
        if (pauselevel == 0) running = false;
        pausing = running;
        return;
    }
    // From silence the fade in starts at the bottom; a fade out still
    // running turns round where it stands.
    if (!running) pauselevel = 0;
    running = true;
    pausing = false;
}

void MixerDevice::setvolume(int32_t v)
{
    if (!ready) return;
    v = std::clamp(v, 0, 100);
    std::lock_guard guard(lock);
    volume = v;
    targetgain = float(v) / 100;
}

int32_t MixerDevice::getvolume()
{
    std::lock_guard guard(lock);
    return ready ? volume : 0;
}

uint32_t MixerDevice::musicload(const std::string& file, int64_t offset, int32_t length, uint32_t flags)
{
    // The player may load on a thread of its own, while the output is freed.
    {
        std::lock_guard guard(lock);
        if (!ready) return 0;
    }
    auto module = std::make_unique<Module>();
    // Whatever the file holds, a module that cannot be read is a 0 handle:
    // libopenmpt throws on bad data and on memory it cannot get.
    try {
        std::vector<uint8_t> bytes = readrange(file, offset, length);
        if (bytes.empty()) return 0;
        module->decoder = std::make_unique<openmpt::module>(bytes, nolog);
        module->decoder->set_repeat_count((flags & flagloop) ? -1 : 0);
        module->ahead.assign(size_t(chunkframes) * size_t(outchannels), 0.0f);
    } catch (const std::exception&) {
        return 0;
    }
    return keep(modules, std::move(module));
}

void MixerDevice::musicplay(uint32_t handle)
{
    std::unique_lock guard(lock);
    auto it = modules.find(handle);
    if (it == modules.end()) return;
    Module& module = *it->second;
    // A module that is not playing is not touched by render(), and only this
    // thread adds or removes modules: it is taken back to its start without
    // the lock, so the audio callback never waits for the seek.
    if (!module.playing) guard.unlock();
    module.decoder->set_position_order_row(0, 0);
    module.left = module.aheadframes = 0;
    module.ended = false;
    if (!guard.owns_lock()) guard.lock();
    module.playing = true;
}

void MixerDevice::musicfree(uint32_t handle)
{
    std::unique_ptr<Module> old;
    std::lock_guard guard(lock);
    auto it = modules.find(handle);
    if (it == modules.end()) return;
    old = std::move(it->second);
    modules.erase(it);
    // `old` is declared before the guard, so the decoder is released after the unlock.
}

uint32_t MixerDevice::sampleload(const std::string& file, int64_t offset, int32_t length, int32_t maxplaybacks,
                                 uint32_t /*flags*/)
{
    if (!ready || maxplaybacks < 1) return 0;
    auto sample = std::make_unique<Sample>();
    try {
        std::optional<std::vector<float>> frames = decodewave(readrange(file, offset, length), freq, outchannels);
        if (!frames) return 0;
        sample->frames = std::move(*frames); // may be empty: a silent sample
    } catch (const std::exception&) {
        return 0;
    }
    sample->maxplaybacks = maxplaybacks;
    return keep(samples, std::move(sample));
}

void MixerDevice::sampleplay(uint32_t handle)
{
    std::lock_guard guard(lock);
    auto it = samples.find(handle);
    if (it == samples.end() || it->second->frames.empty()) return; // an empty sample is silence
    auto count = std::count_if(playbacks.begin(), playbacks.end(), [&](const Playback& p) { return p.handle == handle; });
    if (count >= it->second->maxplaybacks) return;
    playbacks.push_back({it->second.get(), handle, 0});
}

void MixerDevice::samplestop(uint32_t handle)
{
    std::lock_guard guard(lock);
    std::erase_if(playbacks, [&](const Playback& p) { return p.handle == handle; });
}

void MixerDevice::samplefree(uint32_t handle)
{
    std::unique_ptr<Sample> old;
    std::lock_guard guard(lock);
    std::erase_if(playbacks, [&](const Playback& p) { return p.handle == handle; });
    auto it = samples.find(handle);
    if (it == samples.end()) return;
    old = std::move(it->second); // released after the unlock
    samples.erase(it);
}

void MixerDevice::render(uint8_t* buffer, int frames)
{
    std::lock_guard guard(lock);
    while (frames > 0) {
        int n = std::min(frames, chunkframes);
        // The modules stop where the fade out ends.
        if (pausing) n = std::min(n, pauselevel);
        if (!running) {
            std::memset(buffer, eightbit ? 0x80 : 0, size_t(n) * size_t(framebytes()));
        } else {
            mixmodules(mixbuffer.data(), n);
            mixsamples(mixbuffer.data(), n);
            applyvolume(mixbuffer.data(), n);
            applypause(mixbuffer.data(), n);
            limiter.process(mixbuffer.data(), size_t(n), outchannels);
            writeoutput(mixbuffer.data(), buffer, n);
            if (pausing && pauselevel == 0) running = pausing = false;
        }
        buffer += size_t(n) * size_t(framebytes());
        frames -= n;
    }
}

// Fills mix with the sum of the playing modules (silence when none); the
// first one renders straight into it.
void MixerDevice::mixmodules(float* mix, int frames)
{
    const size_t count = size_t(frames) * size_t(outchannels);
    bool filled = false;
    for (auto& [handle, module] : modules) {
        if (!module->playing) continue;
        float* out = filled ? modulebuffer.data() : mix;
        const int done = readmodule(*module, out, frames);
        // A module without looping has ended when it delivers less than asked.
        if (done < frames) module->playing = false;
        size_t delivered = size_t(done) * size_t(outchannels);
        if (!filled) {
            std::fill(mix + delivered, mix + count, 0.0f);
            filled = true;
        } else {
            for (size_t i = 0; i < delivered; ++i) mix[i] += out[i];
        }
    }
    if (!filled) std::fill(mix, mix + count, 0.0f);
}

int MixerDevice::readmodule(Module& module, float* out, int frames)
{
    const size_t channels = size_t(outchannels);
    auto read = [&](float* to) {
        return int(outchannels == 2 ? module.decoder->read_interleaved_stereo(freq, size_t(chunkframes), to)
                                    : module.decoder->read(freq, size_t(chunkframes), to));
    };
    int done = 0;
    while (done < frames) {
        if (module.left == 0) {
            if (module.ended) break;
            // A whole chunk that is wanted whole goes straight to the mix.
            if (frames - done >= chunkframes) {
                const int got = read(out + size_t(done) * channels);
                done += got;
                module.ended = got < chunkframes;
                continue;
            }
            module.aheadframes = module.left = read(module.ahead.data());
            module.ended = module.aheadframes < chunkframes;
            if (module.left == 0) break;
        }
        const int n = std::min(module.left, frames - done);
        const float* from = module.ahead.data() + size_t(module.aheadframes - module.left) * channels;
        std::copy_n(from, size_t(n) * channels, out + size_t(done) * channels);
        module.left -= n;
        done += n;
    }
    return done;
}

void MixerDevice::mixsamples(float* mix, int frames)
{
    size_t count = size_t(frames) * size_t(outchannels);
    for (Playback& p : playbacks) {
        const std::vector<float>& data = p.sample->frames;
        size_t n = std::min(count, data.size() - p.position);
        const float* in = data.data() + p.position;
        for (size_t i = 0; i < n; ++i) mix[i] += in[i];
        p.position += n;
    }
    std::erase_if(playbacks, [](const Playback& p) { return p.position >= p.sample->frames.size(); });
}

namespace {
// Round to nearest after clipping; the offset keeps the value positive, so
// the truncating conversion rounds, and the loop vectorises.
inline int16_t tosigned16(float v)
{
    v = std::clamp(v, -1.0f, 1.0f);
    return int16_t(int32_t(v * 32767.0f + 32768.5f) - 32768);
}
inline uint8_t tounsigned8(float v)
{
    v = std::clamp(v, -1.0f, 1.0f);
    return uint8_t(int32_t(v * 127.0f + 128.5f));
}
} // namespace

void MixerDevice::applyvolume(float* mix, int frames)
{
    const size_t channels = size_t(outchannels);
    // While the volume glides, the gain moves by at most this much a frame.
    const float step = float(1 / (volumerampseconds * freq));
    size_t i = 0;
    for (int f = 0; f < frames && gain != targetgain; ++f) {
        gain = gain < targetgain ? std::min(gain + step, targetgain) : std::max(gain - step, targetgain);
        for (size_t end = i + channels; i < end; ++i) mix[i] *= gain;
    }
    const size_t count = size_t(frames) * channels;
    const float g = gain;
    if (g != 1)
        for (; i < count; ++i) mix[i] *= g;
}

// A linear fade, one step a frame, while a pause fades out or in.
void MixerDevice::applypause(float* mix, int frames)
{
    const int full = pauseframes();
    if (!pausing && pauselevel == full) return;
    const size_t channels = size_t(outchannels);
    for (int f = 0; f < frames; ++f) {
        pauselevel = pausing ? std::max(pauselevel - 1, 0) : std::min(pauselevel + 1, full);
        const float level = float(pauselevel) / float(full);
        for (size_t c = 0; c < channels; ++c) mix[size_t(f) * channels + c] *= level;
    }
}

void MixerDevice::writeoutput(const float* mix, uint8_t* buffer, int frames)
{
    int16_t* out16 = reinterpret_cast<int16_t*>(buffer);
    const size_t count = size_t(frames) * size_t(outchannels);
    if (eightbit)
        for (size_t i = 0; i < count; ++i) buffer[i] = tounsigned8(mix[i]);
    else
        for (size_t i = 0; i < count; ++i) out16[i] = tosigned16(mix[i]);
}

} // namespace mirvo
